#pragma once
// The fiducial editor's inspection-value strip (`SmartUI1`): one line of
// items side by side, addressed by position (from 1) or key. Each item shows
// its text in its text colour, bold while its emphasis is on, and its
// description as the tool tip.

#include <QLabel>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace gui
{

class InspectionValueStrip : public QWidget
{
public:
    explicit InspectionValueStrip(const char* designName, QWidget* parent = nullptr);

    // A new last item.
    void AddItem(const QString& key);
    int Count() const { return static_cast<int>(items_.size()); }

    // The item at a 1-based position or with a key (exact); each raises
    // error 35601 when there is none.
    QLabel& Item(int position) const;
    QLabel& Item(const QString& key) const;

    static void SetText(QLabel& item, const QString& text) { item.setText(text); }
    static void SetDescription(QLabel& item, const QString& text) { item.setToolTip(text); }
    // A colour of the window code (0x00BBGGRR).
    static void SetTextColour(QLabel& item, std::uint32_t colour);
    static std::uint32_t TextColour(const QLabel& item);
    static void SetEmphasis(QLabel& item, bool on);
    static bool Emphasis(const QLabel& item);

private:
    static void Restyle(QLabel& item);

    std::vector<QLabel*> items_;
};

} // namespace gui
