#include "CClimatePanel.h"

#include "ravelin-qt/CGfxQtObserverBridge.h"

#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"

#include <QDebug>

#include <glm/vec3.hpp>

#include <iterator>
#include <sstream>
#include <string>

namespace
{

// The widgets' boxes in view coordinates; z is the widget's layer.
struct SWidgetBox
{
    const char* name;
    CHmiAxisAlignedBoundingBox box;
};

const SWidgetBox s_widgets[] = {
    {"Climate|Fan:Button", {glm::vec3(20, 20, 1), glm::vec3(180, 80, 2)}},
    {"Climate|Seat:Heater", {glm::vec3(200, 20, 1), glm::vec3(360, 80, 2)}},
    {"Climate|Setpoint:Dial", {glm::vec3(20, 70, 0), glm::vec3(360, 300, 1)}},
};

} // namespace

namespace climate
{

// A namespace with its own operator<< (as Qt code has for QDebug) hides the
// library's global ones, so it brings them back.
QDebug operator<<(QDebug debug, const CClimateModel& model)
{
    return debug << "climate" << model.setpoint() << model.fanLevel();
}

using ::operator<<;

std::string describeRay(const glm::vec3& origin, const glm::vec3& direction)
{
    std::ostringstream text;
    text << origin << " towards " << direction;
    return text.str();
}

} // namespace climate

CClimatePanel::CClimatePanel(QObject* parent)
    : QObject(parent), m_anchor(m_model), m_accent(0x20, 0x80, 0xff)
{
    auto* bridge = new CGfxQtObserverBridge(m_anchor, CGfxQtObserverBridge::eDeliverOnThread, this);
    connect(bridge, &CGfxQtObserverBridge::dataChanged, this, &CClimatePanel::modelChanged);
}

void CClimatePanel::applyPreset(double setpoint, int fanLevel)
{
    m_model.freeze();
    m_model.setSetpoint(setpoint);
    m_model.setFanLevel(fanLevel);
    m_model.unfreeze();
    using climate::operator<<;
    qDebug() << "preset" << m_model;
}

bool CClimatePanel::setAccentText(const QString& text)
{
    std::istringstream stream(text.toStdString());
    CHmiColor colour;
    stream >> colour;
    // The whole text, eight digits: a shorter number would read as another
    // colour with its high channels 0.
    if (stream.fail() || text.size() != 8 || stream.peek() != std::char_traits<char>::eof())
    {
        return false;
    }
    const QColor accent(colour.channel(0), colour.channel(1), colour.channel(2), colour.channel(3));
    if (accent != m_accent)
    {
        m_accent = accent;
        emit accentChanged();
    }
    return true;
}

QString CClimatePanel::widgetAt(double x, double y) const
{
    // A ray from in front of the view straight into it: the nearest box it
    // meets is the widget on top.
    const glm::vec3 origin(static_cast<float>(x), static_cast<float>(y), 10.0f);
    const glm::vec3 direction(0.0f, 0.0f, -1.0f);
    const char* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const SWidgetBox& widget : s_widgets)
    {
        float distance = 0.0f;
        if (widget.box.intersectsWithRay(origin, direction, &distance) &&
            (nearest == nullptr || distance < nearestDistance))
        {
            nearest = widget.name;
            nearestDistance = distance;
        }
    }
    qDebug().noquote() << "pick" << QString::fromStdString(climate::describeRay(origin, direction))
                       << (nearest != nullptr ? nearest : "nothing");
    return nearest != nullptr ? QString::fromLatin1(nearest) : QString();
}
