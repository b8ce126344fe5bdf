#include "ravelin-qt/CGfxQtBridgeAnchor.h"

#include "ravelin-qt/CGfxQtObserverBridge.h"

CGfxQtBridgeAnchor::~CGfxQtBridgeAnchor()
{
    // Taken out first: detach() would otherwise erase from the walked list.
    std::vector<CGfxQtObserverBridge*> bridges;
    bridges.swap(m_bridges);
    for (CGfxQtObserverBridge* bridge : bridges)
    {
        bridge->m_anchor = nullptr;
        bridge->detach();
    }
}
