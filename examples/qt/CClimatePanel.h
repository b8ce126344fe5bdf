// The climate panel as QML sees it, the type ClimatePanel of the module
// Climate: the model's values as properties whose NOTIFY signal comes from a
// ravelin::qt bridge, a preset applied as one frozen batch (one update in
// QML), the widget under a point found with the box ray test, and the accent
// colour read from its text form.
//
// Ownership: the panel owns the model (a member) and its bridge (a QObject
// child). The anchor is declared right after the model, so it dies first
// and detaches the bridge while the model still lives; ~QObject deletes the
// child only after the members are gone.
#ifndef CLIMATE_CCLIMATEPANEL_H
#define CLIMATE_CCLIMATEPANEL_H

#include "CClimateModel.h"

#include "ravelin-qt/CGfxQtBridgeAnchor.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CClimatePanel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ClimatePanel)
    Q_PROPERTY(double setpoint READ setpoint WRITE setSetpoint NOTIFY modelChanged)
    Q_PROPERTY(int fanLevel READ fanLevel WRITE setFanLevel NOTIFY modelChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)

public:
    explicit CClimatePanel(QObject* parent = nullptr);

    [[nodiscard]] double setpoint() const noexcept { return m_model.setpoint(); }
    [[nodiscard]] int fanLevel() const noexcept { return m_model.fanLevel(); }
    [[nodiscard]] QColor accent() const { return m_accent; }
    void setSetpoint(double setpoint) { m_model.setSetpoint(setpoint); }
    void setFanLevel(int fanLevel) { m_model.setFanLevel(fanLevel); }

    // Both values in one batch: one modelChanged().
    Q_INVOKABLE void applyPreset(double setpoint, int fanLevel);
    // The colour's text form, eight hex digits "rrggbbaa"; false, and the
    // accent unchanged, for a text that is not one.
    Q_INVOKABLE bool setAccentText(const QString& text);
    // The design name of the nearest widget under the view point, or an
    // empty text.
    Q_INVOKABLE QString widgetAt(double x, double y) const;

    [[nodiscard]] const CClimateModel& model() const noexcept { return m_model; }

signals:
    void modelChanged();
    void accentChanged();

private:
    CClimateModel m_model;
    CGfxQtBridgeAnchor m_anchor; // after the model: detaches the bridge first
    QColor m_accent;
};

#endif
