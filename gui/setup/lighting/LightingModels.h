#pragma once
// The two tests the lighting windows make on the machine model text (case
// counts): which models carry the LQC410 controller, and which home their
// conveyor through the PLC rather than through the serial width driver.

#include <QString>

namespace gui::LightingModels
{

inline bool IsLQC410Model(const QString& model)
{
    return model == QLatin1String("QM72ii") || model == QLatin1String("qm72ii");
}

inline bool IsPLCHomingModel(const QString& model)
{
    return IsLQC410Model(model) || model == QLatin1String("QM72i") ||
           model == QLatin1String("qm72i");
}

} // namespace gui::LightingModels
