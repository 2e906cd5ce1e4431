#pragma once
// The scale state of the paste measurement: how many microns a camera pixel
// covers in X and Y, how far one scan line advances the board, the unit of
// the older settings, the camera's rotation against the table and the field
// of view. Written at start-up, at board start and by scale setting; read by
// every inspector thread, so every member function takes the object's lock.
//
// The engine has one: the paste services refer to it, and the older
// functions of Scales.h keep their names over it (older_paste_scales()).

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

// A length of `unit` corresponds to `pixel` pixels. Both must be nonzero;
// the file readers only take nonzero pairs.
struct ScalePair
{
    int unit = 0;
    int pixel = 0;
};

// The scales a machine starts with until its scales file is read; the
// scales file holds the same values.
struct ScaleSet
{
    ScalePair x{1574, 720};
    ScalePair y{1141, 512};
    ScalePair z{500, 500};
    int aspect = 1100;
    int unitsMicrons = 1;
    double cameraSkewAngle = 0.0;
};

// The orientation (degrees) of the older code's current component, owned by
// the board model; until it registers its source the orientation reads 0.
using CurrentComponentOrientationSource = int (*)();

class PasteScales
{
public:
    double ScanLinesToMicrons(double lines) const;
    double MicronsToScanLines(double microns) const;
    double PixelsToMicronsX(double pixels) const;
    double PixelsToMicronsY(double pixels) const;
    double MicronsToPixelsX(double microns) const;
    double MicronsToPixelsY(double microns) const;
    // Pixels of the current component to microns (0.5 added, then truncated
    // toward zero): X uses the X scale when the component stands at 0 or 180
    // degrees, else the Y scale; Y the opposite.
    int ComponentPixelsToMicronsX(int pixels) const;
    int ComponentPixelsToMicronsY(int pixels) const;
    void SetOrientationSource(CurrentComponentOrientationSource source);

    // The pairs, aspect, unit and skew, read together.
    ScaleSet Values() const;
    void SetXScale(ScalePair pair);
    void SetYScale(ScalePair pair);
    ScalePair XScale() const;
    ScalePair YScale() const;
    // The Z scale pair: loaded and saved, used by no computation.
    void SetZScale(ScalePair pair);
    ScalePair ZScale() const;
    // 10000 x (x unit / x pixel) / (y unit / y pixel), truncated, as of the
    // last UpdateViewAndAspect or SetAspect (the scales file's value).
    int Aspect() const;
    void SetAspect(int aspect);

    void SetScanResolution(int micronsPerLine);
    double ScanResolution() const;
    void SetUnitsMicrons(int flag);
    int UnitsMicrons() const;
    // 25 with settings in microns, 1 in thou.
    int UnitsFactor() const;

    void SetCameraSkewAngle(double radians);
    double CameraSkewAngle() const;
    // Rotates a point (hundredths of a pixel) about the image centre by
    // -mode x the skew angle; unchanged when mode is 0 or the angle exactly 0.
    void CorrectForCameraSkew(int lx, int ly, int* px, int* py, int mode) const;

    // The image size (pixels) the view and the skew centre are computed
    // from: the frame store's image, set by whoever owns it.
    void SetImageSize(int width, int height);
    // Width and height; empty while no image size was set.
    std::optional<std::pair<int, int>> ImageSize() const;
    // Field of view in microns, computed by UpdateViewAndAspect.
    int ViewWidthMicrons() const;
    int ViewHeightMicrons() const;
    // Recomputes the aspect and the field of view from the scale pairs.
    void UpdateViewAndAspect();

    // Nonzero while the automatic scale setting runs.
    void SetAutoScaleFlag(int flag);
    int AutoScaleFlag() const;

private:
    struct State : ScaleSet
    {
        double scanResolution = 20.0;
        int autoScaleFlag = 0;
        int imageWidth = 0;
        int imageHeight = 0;
        int viewWidthMicrons = 0;
        int viewHeightMicrons = 0;
        CurrentComponentOrientationSource orientationSource = nullptr;
    };
    State Read() const;
    template <class Change> void Update(Change change)
    {
        std::unique_lock lock(lock_);
        change(state_);
    }

    mutable std::shared_mutex lock_;
    State state_;
};

// The engine's scale state.
PasteScales& older_paste_scales();

// True when the angle rounded to the nearest quarter turn is 0 or 180.
bool angle_is_0_or_180(double degrees);
