#pragma once
// The light the simulated camera sees on the grey card: each ring adds
// gain x current grey levels while it is selected, the sum clipped at 255.
// A scriptable spread tilts the card from left to right over a 13 x 13 cell
// grid (the leftmost cells spread/2 darker, the rightmost the rest
// brighter), and a ring can be made to give no light at all.
//
// The simulated lighting controller sets the currents and the selection
// from the frames it receives; the simulated grabber's snap paints the card
// (Render). Both run on their own threads, so every member takes the lock.

#include <array>
#include <mutex>

namespace kyv::sim
{

class LightModel
{
public:
    static constexpr int kRings = 3;
    static constexpr int kCells = 13;

    LightModel();

    // Grey levels per unit of current of `ring` (rings outside 0-2 ignored).
    void SetGain(int ring, double greyPerCurrent);
    void SetCurrent(int ring, int current);
    // Bit r lights ring r (the LQC410's ring-select mask).
    void SelectRings(int mask);
    void SetSpread(int spread);
    void SetNoLight(int ring, bool dark);
    // The grey of the card with no ring lit.
    void SetAmbient(int grey);

    int Current(int ring) const;
    int SelectedRings() const;
    // The card's grey level without the spread, before rounding.
    double Grey() const;

    // Paints a width x height frame: the card's grey with the spread of each
    // cell column, rounded and clipped to 0-255.
    void Render(unsigned char* pixels, int width, int height) const;

private:
    double GreyLocked() const;

    mutable std::mutex mutex_;
    std::array<double, kRings> gains_{};
    std::array<int, kRings> currents_{};
    std::array<bool, kRings> dark_{};
    int selected_ = 0;
    int spread_ = 0;
    int ambient_ = 0;
};

} // namespace kyv::sim
