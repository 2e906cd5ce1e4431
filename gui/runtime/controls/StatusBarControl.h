#pragma once
// The status bar of the window code: a row of panels along the bottom of a
// window, addressed from 1 or by key, each with a text, a tool tip and a
// picture. A panel's rectangle (in the bar's pixels) lets a window lay a
// control of its own over it (the progress bar in the first panel).

#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace gui
{

class StatusBarControl : public QWidget
{
public:
    explicit StatusBarControl(const char* designName, QWidget* parent = nullptr);

    // Adds a panel at the end; its objectName is "<bar>_Panel<index>".
    int AddPanel(const QString& key, const QString& toolTip, int widthPixels);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    // The panel at a 1-based index, or the one with the key (exact); null
    // when there is none.
    QLabel* Panel(int index) const;
    QLabel* Panel(const QString& key) const;
    QString Key(int index) const;

    // Each does nothing for a panel that is not there.
    void SetText(int index, const QString& text);
    void SetToolTip(int index, const QString& toolTip);
    // A null picture clears it.
    void SetPicture(int index, const QPixmap& picture);
    bool HasPicture(int index) const;
    // The panel's rectangle in the bar's pixels (empty when there is none).
    QRect PanelRect(int index) const;

private:
    struct Entry
    {
        QString key;
        QLabel* label;
    };
    QHBoxLayout* layout_;
    std::vector<Entry> panels_;
};

} // namespace gui
