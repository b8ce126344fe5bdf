// The QML module Ravelin's declaration of its singleton Ids: ravelin::qt's
// CGfxQtIdentifiers, made by the QML engine the first time a file of that
// engine names Ids, on the engine's thread, and deleted with the engine. The
// id types are its enumeration (Ids.Widget ...); CGfxQtIdentifiers.h has the
// rules of the lookups, their threads and what they warn about.
//
// Only the module's type registration reads this header; programs include
// "ravelin-qt/CGfxQtIdentifiers.h" for the C++ side.
#ifndef RAVELIN_QML_CGFXQMLIDENTIFIERS_H
#define RAVELIN_QML_CGFXQMLIDENTIFIERS_H

#include "ravelin-qt/CGfxQtIdentifiers.h"

#include <QtQml/qqml.h>

struct CGfxQmlIdentifiers
{
    Q_GADGET
    QML_FOREIGN(CGfxQtIdentifiers)
    QML_NAMED_ELEMENT(Ids)
    QML_SINGLETON
};

#endif
