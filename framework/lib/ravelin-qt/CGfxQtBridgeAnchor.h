// Ties the bridges of one observable to the observable's lifetime. The owner
// of the observable declares the anchor right after it (members die in
// reverse order, so the anchor dies first, while the observable still lives)
// and makes the bridges from the anchor; the anchor's destructor detaches
// every bridge still attached through it, and a bridge that dies first
// leaves the anchor on its own.
//
// Ownership: the anchor owns neither the observable nor the bridges; it only
// holds pointers to the bridges made from it and still attached. Moving or
// copying an anchor is refused: the bridges point at it.
//
// Threads: as the observable, one thread at a time: the anchor, its
// observable and its bridges are made and destroyed on one thread.
#ifndef RAVELIN_QT_CGFXQTBRIDGEANCHOR_H
#define RAVELIN_QT_CGFXQTBRIDGEANCHOR_H

#include <cstddef>
#include <vector>

class CGfxQtObserverBridge;
class IGfxDataObservable;

class CGfxQtBridgeAnchor
{
public:
    explicit CGfxQtBridgeAnchor(IGfxDataObservable& observable) noexcept : m_observable(observable)
    {
    }
    // Detaches (unregisters) every bridge still attached through the anchor.
    ~CGfxQtBridgeAnchor();

    CGfxQtBridgeAnchor(const CGfxQtBridgeAnchor&) = delete;
    CGfxQtBridgeAnchor& operator=(const CGfxQtBridgeAnchor&) = delete;

    [[nodiscard]] IGfxDataObservable& observable() const noexcept { return m_observable; }
    // The bridges attached through the anchor now.
    [[nodiscard]] std::size_t bridgeCount() const noexcept { return m_bridges.size(); }

private:
    friend class CGfxQtObserverBridge;

    IGfxDataObservable& m_observable;
    std::vector<CGfxQtObserverBridge*> m_bridges;
};

#endif
