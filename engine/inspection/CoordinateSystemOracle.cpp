/*
 * Maps points between an inner and an outer system with an offset and a scale for each axis. Both
 * directions fetch these values through GetTransform, so an override affects both. The forward map
 * runs the hooks first and the inverse runs them last, which is why they see inner coordinates
 * either way.
 */
#include "engine/inspection/CoordinateSystemOracle.h"

CoordinateSystemOracle::CoordinateSystemOracle(double offsetX, double offsetY, double scaleX,
                                               double scaleY)
    : m_offsetX(offsetX), m_offsetY(offsetY), m_scaleX(scaleX), m_scaleY(scaleY)
{
}

void CoordinateSystemOracle::GetTransform(double& offsetX, double& offsetY, double& scaleX,
                                          double& scaleY, double& fifth, int& sign)
{
    offsetX = m_offsetX;
    offsetY = m_offsetY;
    scaleX = m_scaleX;
    scaleY = m_scaleY;
    fifth = m_fifth;
    sign = 1;
}

void CoordinateSystemOracle::AdjustInnerPoint(double&, double&, bool) {}

void CoordinateSystemOracle::AdjustInnerY(double&, bool) {}

double CoordinateSystemOracle::GetScaleX()
{
    return m_scaleX;
}

double CoordinateSystemOracle::GetScaleY()
{
    return m_scaleY;
}

void CoordinateSystemOracle::Transform(double& x, double& y)
{
    double offsetX, offsetY, scaleX, scaleY, fifth;
    int sign;
    GetTransform(offsetX, offsetY, scaleX, scaleY, fifth, sign);
    AdjustInnerPoint(x, y, true);
    AdjustInnerY(y, true);
    x = scaleX * x + offsetX;
    // With scale 2, offset 10 and sign -1, an inner y of 3 gives 4; the inverse returns (4 - 10) *
    // -1 / 2 = 3.
    y = sign * scaleY * y + offsetY;
}

void CoordinateSystemOracle::InverseTransform(double& x, double& y)
{
    double offsetX, offsetY, scaleX, scaleY, fifth;
    int sign;
    GetTransform(offsetX, offsetY, scaleX, scaleY, fifth, sign);
    // Both scales must be non-zero here, since the inverse divides by them.
    x = (x - offsetX) / scaleX;
    y = (y - offsetY) * sign / scaleY;
    AdjustInnerPoint(x, y, false);
    AdjustInnerY(y, false);
}

void CoordinateSystemOracle::Translate(double dx, double dy)
{
    // The offsets are in outer units, so the inner distance is scaled first: dx = 5 at scale 2
    // adds 10.
    m_offsetX += dx * m_scaleX;
    m_offsetY += dy * m_scaleY;
}

void ConvertPositionBetweenOracles(CoordinateSystemOracle* from, CoordinateSystemOracle* to,
                                   double& x, double& y)
{
    from->Transform(x, y);
    to->InverseTransform(x, y);
}

void ConvertPointBetweenOracles(CoordinateSystemOracle* from, CoordinateSystemOracle* to, int& x,
                                int& y)
{
    // Doubles carry the point through both maps, so the fraction is cut once at the end and not at
    // the outer position in between.
    double dx = x;
    double dy = y;
    ConvertPositionBetweenOracles(from, to, dx, dy);
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);
}
