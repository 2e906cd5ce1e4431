#pragma once
// The 3-D panel of the window code: a caption on a coloured background
// inside a bevel (raised, inset or none).

#include <QLabel>

#include <cstdint>

namespace gui
{

class Panel3D : public QLabel
{
public:
    enum class Bevel
    {
        None = 0,
        Raised = 1,
        Inset = 2,
    };

    explicit Panel3D(const char* designName, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    std::uint32_t BackColour() const { return backColour_; }
    void SetBackColour(std::uint32_t colour);
    void SetBevel(Bevel bevel, int width = 1);

private:
    std::uint32_t backColour_;
};

} // namespace gui
