/*
 * Lets the user pick a folder in a modal tree rooted at the drives folder, and returns its path
 * with a display name. BrowseFolder builds the dialog, connects the caller's handler, runs the
 * dialog and reads the choice only after OK. While it runs, a change of the current row goes to
 * the handler with the dialog itself as the session, through which the handler can set the status
 * text and enable or disable OK.
 */
#include "gui/runtime/services/qt/QtFolderDialog.h"

#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/services/QtServices.h"
#include "platform/paths/Paths.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace gui
{

namespace
{

class FolderDialog final : public QDialog, public FolderDialogSession
{
public:
    explicit FolderDialog(const FolderDialogRequest& request)
    {
        setWindowTitle(ProgramTitle());
        auto* layout = new QVBoxLayout(this);
        auto* instruction = new QLabel(request.instruction, this);
        instruction->setWordWrap(true);
        layout->addWidget(instruction);

        const QString drives = QString::fromStdString(kyv::paths::DrivesRoot().string());
        folders_.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        folders_.setRootPath(drives);
        tree_.setModel(&folders_);
        tree_.setRootIndex(folders_.index(drives));
        for (int column = 1; column < folders_.columnCount(); ++column)
            tree_.hideColumn(column);
        tree_.setHeaderHidden(true);
        layout->addWidget(&tree_);

        status_.setText(request.statusText);
        // The text is set even when the line is hidden, so StatusText() returns it either way.
        status_.setVisible(request.statusLine);
        layout->addWidget(&status_);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        ok_ = buttons->button(QDialogButtonBox::Ok);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);

        // This selection is made before BrowseFolder connects the handler, so the handler is not
        // told of it. A start folder the model cannot find leaves the tree without a preselected
        // row.
        const QModelIndex start = folders_.index(NativePath(request.startFolder));
        if (start.isValid())
        {
            tree_.setCurrentIndex(start);
            tree_.scrollTo(start);
        }
    }

    void OnSelection(const FolderSelectionHandler& selected)
    {
        // setModel() gives the tree a new selection model, so this connection has to come after
        // the constructor has set the model. The handler is captured by copy.
        connect(tree_.selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, selected](const QModelIndex& current)
                {
                    if (selected)
                        selected(*this, PathOf(current), NameOf(current));
                });
    }

    FolderChoice Chosen() const
    {
        // With no current row the index is invalid, and both path and name come back empty.
        const QModelIndex current = tree_.currentIndex();
        return {PathOf(current), NameOf(current)};
    }

    void SetStatusText(const QString& text) override { status_.setText(text); }
    QString StatusText() const override { return status_.text(); }
    void SetOkEnabled(bool enabled) override { ok_->setEnabled(enabled); }
    bool OkEnabled() const override { return ok_->isEnabled(); }

private:
    QString PathOf(const QModelIndex& index) const
    {
        // A path for which ChosenPath gives nothing becomes an empty string.
        return index.isValid() ? ChosenPath(folders_.filePath(index)).value_or(QString())
                               : QString();
    }

    // A drive's folder shows as its drive ("c:").
    QString NameOf(const QModelIndex& index) const
    {
        if (!index.isValid())
            return {};
        const QString path = PathOf(index);
        // "c:\" has three characters and ends in ":\", so it shows as "c:"; "c:\zqx" is longer and
        // shows the model's name for the folder.
        return path.size() == 3 && path.endsWith(QStringLiteral(":\\")) ? path.left(2)
                                                                        : folders_.fileName(index);
    }

    // Declared before tree_, so that the view is destroyed before the model it shows. The layout
    // makes tree_ and status_ children of the dialog, but as members they are gone before the
    // QDialog base deletes its children.
    QFileSystemModel folders_;
    QTreeView tree_;
    QLabel status_;
    QPushButton* ok_ = nullptr;
};

} // namespace

std::optional<FolderChoice>
QtFolderDialogService::BrowseFolder(const FolderDialogRequest& request,
                                    const FolderSelectionHandler& selected)
{
    FolderDialog dialog(request);
    dialog.OnSelection(selected);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}

} // namespace gui
