// A program of the QML module that calls into ravelin only through the
// module's code: it links when its static variant follows ravelin::qml.
#include "ravelin-qt/CGfxQtIdentifiers.h"

int main()
{
    const CGfxQtIdentifiers ids;
    return ids.idForName(CGfxQtIdentifiers::Widget, QStringLiteral("Radio|Tuner")) > 0 ? 0 : 1;
}
