// A Qt source of the project: Qt's keyword macros are defined before
// ravelin's headers, as in the sources Qt generates.
#include <QObject>

#include "ravelin/CGfxDataObservable.h"
#include "ravelin/HmiMathStreams.h"

class CCheckModel : public QObject, public CGfxDataObservable
{
    Q_OBJECT

signals:
    void changed();

public:
    void set() { emit changed(); }
};

#include "qt.moc"
