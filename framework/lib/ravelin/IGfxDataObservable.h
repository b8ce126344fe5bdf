// The interface of a holder of data that notifies observers when the data
// change. Code that only needs to reach an observable (a transfer target, for
// instance) goes through it; CGfxDataObservable is the implementation and
// documents the behaviour. Observers are held by plain pointer and never owned.
//
// NOTE: the order of the virtual operations is part of the binary interface;
// add new ones at the end only.
#ifndef RAVELIN_IGFXDATAOBSERVABLE_H
#define RAVELIN_IGFXDATAOBSERVABLE_H

#include "ravelin/RavelinExport.h"

class IGfxDataObserver;

class RAVELIN_API IGfxDataObservable
{
public:
    virtual ~IGfxDataObservable() {}

    virtual void registerListener(IGfxDataObserver* listener) = 0;
    virtual void unregisterListener(IGfxDataObserver* listener) = 0;
    virtual void trigger() const = 0;
    virtual void transferObservers(IGfxDataObservable* target) = 0;
    virtual void freeze() = 0;
    virtual void unfreeze() = 0;
};

#endif
