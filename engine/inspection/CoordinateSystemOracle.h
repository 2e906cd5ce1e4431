#pragma once
// Conversion between one coordinate system of the engine (the oracle's inner
// system) and the common board system (its outer system). Every conversion
// between two systems goes through the outer one: the first oracle's
// Transform takes a point out of its system, the second oracle's
// InverseTransform takes it into its own. The base is a per-axis affine map;
// derived classes change it through GetTransform and the two hooks, which
// see the inner coordinates.

class CoordinateSystemOracle
{
public:
    // The identity: offsets 0, scales 1.
    CoordinateSystemOracle() = default;
    CoordinateSystemOracle(double offsetX, double offsetY, double scaleX, double scaleY);
    virtual ~CoordinateSystemOracle() = default;

    // The map's values; sign is 1 (a derived class may count its inner Y
    // against the outer Y with -1).
    virtual void GetTransform(double& offsetX, double& offsetY, double& scaleX, double& scaleY,
                              double& fifth, int& sign);
    // First hook: the inner point, before the forward map or after the inverse.
    virtual void AdjustInnerPoint(double& x, double& y, bool forward);
    // Second hook: the inner y, likewise.
    virtual void AdjustInnerY(double& y, bool forward);
    virtual double GetScaleX();
    virtual double GetScaleY();
    // Inner to outer, in place.
    virtual void Transform(double& x, double& y);
    // Outer to inner, in place.
    virtual void InverseTransform(double& x, double& y);
    // Moves the origin by (dx, dy) inner units.
    virtual void Translate(double dx, double dy);

protected:
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    double m_fifth = 0.0;
    double m_spare1 = 0.0;
    double m_spare2 = 0.0;
};

// The first oracle's Transform, then the second's InverseTransform.
void ConvertPositionBetweenOracles(CoordinateSystemOracle* from, CoordinateSystemOracle* to,
                                   double& x, double& y);
// The same on integers, the results truncated toward zero.
void ConvertPointBetweenOracles(CoordinateSystemOracle* from, CoordinateSystemOracle* to, int& x,
                                int& y);
