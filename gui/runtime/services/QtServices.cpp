/*
 * Carries out the window code's requests for message boxes, modal forms, file dialogs, help,
 * timers and waits with real Qt objects. Numeric flags and "|"-separated filters are translated
 * into Qt's terms on the way in, and clicked buttons and native paths are translated back on the
 * way out. RunModal and Wait run nested event loops, so other handlers of the program can run
 * before they return.
 */
#include "gui/runtime/services/QtServices.h"

#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/text/GuiText.h"
#include "platform/paths/Paths.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace gui
{

namespace
{

// VB button sets as Qt buttons, with the answer each gives.
struct ButtonChoice
{
    QMessageBox::StandardButton button;
    int answer;
};

// The low three bits choose the set, and its order is the order in which the buttons are added.
// With flags 0x24, 0x24 & 7 is 4, which gives Yes (6) and No (7). Values without a case get a lone
// OK.
std::vector<ButtonChoice> ButtonsOf(int flags)
{
    switch (flags & 7)
    {
    case 1:
        return {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}};
    case 2:
        return {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
    case 3:
        return {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}};
    case 4:
        return {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}};
    case 5:
        return {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}};
    default:
        return {{QMessageBox::Ok, 1}};
    }
}

// The icon lies in bits 4 to 6 of the same number: 0x24 & 0x70 is 0x20, the question icon,
// whatever the button bits say.
QMessageBox::Icon IconOf(int flags)
{
    switch (flags & 0x70)
    {
    case 0x10:
        return QMessageBox::Critical;
    case 0x20:
        return QMessageBox::Question;
    case 0x30:
        return QMessageBox::Warning;
    case 0x40:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// F1 in a standard box opens the help topic it was given.
class HelpKey final : public QObject
{
public:
    HelpKey(QString file, int context) : file_(std::move(file)), context_(context) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        {
            Help().ShowHelp(file_, context_);
            // Returning true stops the key here, so the box does not handle F1 as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString file_;
    int context_;
};

class QtTimer final : public GuiTimer
{
public:
    QtTimer()
    {
        // The timer is a member, so the connection ends with this object and the captured pointer
        // cannot outlive it.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void SetInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
    int Interval() const override { return timer_.interval(); }
    void SetEnabled(bool enabled) override
    {
        // An interval of 0 means stopped here, whereas a QTimer with interval 0 would fire on
        // every pass of the event loop. Enabling a running timer starts its interval afresh.
        if (enabled && timer_.interval() > 0)
            timer_.start();
        else
            timer_.stop();
    }
    bool Enabled() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

// The Qt file dialog's name filter for "description|pattern|...".
QStringList NameFilterList(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Takes the parts in pairs: "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All
    // (*.*)". A last description without a pattern is dropped, and an empty filter gives an empty
    // list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') +
                       u')';
    return filters;
}

QString NameFilters(const QString& filter)
{
    return NameFilterList(filter).join(QStringLiteral(";;"));
}

} // namespace

QString ProgramTitle()
{
    return QStringLiteral("qmGUI");
}

int QtDialogService::StandardBox(const StandardBoxRequest& request)
{
    QMessageBox box(IconOf(request.buttons),
                    request.title.isEmpty() ? ProgramTitle() : request.title, request.prompt);
    // Keeps each added button with its number, so that the click can be turned into an answer
    // after the box closes.
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const ButtonChoice& choice : ButtonsOf(request.buttons))
        answers.emplace_back(box.addButton(choice.button), choice.answer);
    // Either of these two bits keeps the box above other windows.
    if (request.buttons & 0x1000 || request.buttons & 0x10000)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Installing an event filter does not pass ownership, so the object stays on the stack here
    // for as long as exec() runs.
    HelpKey help(request.helpFile, request.helpContext);
    if (!request.helpFile.isEmpty())
        box.installEventFilter(&help);
    box.exec();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button)
            return answer;
    // Reached when no added button counts as clicked. A lone button's answer is given as if it had
    // been pressed; otherwise the result is 2, the Cancel answer, even for a set that has no
    // Cancel button.
    return answers.size() == 1 ? answers.front().second : 2;
}

void QtDialogService::RunModal(Form& form, QWidget* owner)
{
    // Changing the parent hides a widget, so this has to come before show(). The Qt::Dialog flag
    // keeps the form a window of its own although it has a parent.
    if (owner && form.parentWidget() != owner)
        form.setParent(owner, form.windowFlags() | Qt::Dialog);
    // The form may be deleted by its own handlers while the loop runs. The guarded pointer then
    // becomes null, which ends the loop and skips the last step.
    QPointer<Form> guard(&form);
    guard->setWindowModality(Qt::ApplicationModal);
    guard->show();
    QEventLoop loop;
    // The form closes by being hidden or deleted, so its visibility is checked after each batch of
    // events. WaitForMoreEvents lets the thread sleep in between instead of spinning.
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (guard)
        guard->setWindowModality(Qt::NonModal);
}

std::optional<QString> ChosenPath(const QString& nativePath)
{
    const auto windows = kyv::paths::ToWindows(nativePath.toStdString());
    if (!windows)
        return std::nullopt;
    return QString::fromStdString(*windows);
}

namespace
{

// Shared end of both file dialogs. A cancelled dialog and a path that ChosenPath cannot express
// both come back as nothing, so callers cannot tell them apart.
std::optional<QString> RunFileDialog(QFileDialog& dialog, const QString& fileName)
{
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenPath(dialog.selectedFiles().front());
}

} // namespace

std::optional<QString> QtFileDialogService::SaveFile(const SaveFileRequest& request)
{
    QFileDialog dialog(nullptr, request.title, NativePath(request.initialFolder),
                       NameFilters(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's option is the negative of the request's, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    return RunFileDialog(dialog, request.fileName);
}

std::optional<QString> QtFileDialogService::OpenFile(const OpenFileRequest& request)
{
    QFileDialog dialog(nullptr, request.title, NativePath(request.initialFolder),
                       NameFilters(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = NameFilterList(request.filter);
    // filterIndex counts from 1, so 2 selects filters[1]. A value outside the list leaves the
    // dialog's own choice in place.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    return RunFileDialog(dialog, request.fileName);
}

void QtHelpService::ShowHelp(const QString& helpFile, int context)
{
    const QFileInfo file(NativePath(helpFile));
    // A help file "guide.chm" with context 12 leads to "guide/12.html" beside it. Only the last
    // extension is removed, so "a.b.chm" gives the folder "a.b".
    const QString topic = file.absolutePath() + u'/' + file.completeBaseName() + u'/' +
                          QString::number(context) + QStringLiteral(".html");
    if (!helpFile.isEmpty() && QFileInfo::exists(topic) &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(topic)))
        return;
    // Also reached when the topic exists but the desktop could not open it. 64 is the information
    // icon with a lone OK button.
    Dialogs().StandardBox({TextOrEmpty(3005), 64, {}, {}, 0});
}

std::unique_ptr<GuiTimer> QtTimerService::CreateTimer()
{
    return std::make_unique<QtTimer>();
}

std::int64_t QtTimerService::NowMs() const
{
    // Started by the first call, so a reading means something only when compared with another one.
    static QElapsedTimer clock = []
    {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

void QtTimerService::Wait(int milliseconds)
{
    // Events and timers go on being handled during the wait, so callers must expect their state to
    // change. A negative time counts as 0.
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace gui
