/*
 * Runs the account-set manager's window: a table of the sets, a toolbar, and a right-click menu.
 * FormShow() loads the sets into m_rows and rebuilds the table from them. Table row i and
 * m_rows[i] must describe the same set, because currentRow() uses the selected table row as an
 * index into m_rows. A handler that works on a set gets it from currentRow(), which also refuses
 * while the service runs, then calls AccountSetAdmin or opens a further dialog. Changes to the
 * list are either patched into the one row or fetched by a reload.
 */
#include "Accountconfig.h"

#include "Accountconfig_edit1.h"
#include "Accountconfig_edit3.h"
#include "Autobak.h"
#include "Database.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "Xt_myhint.h"
#include "admin/AccountSetNames.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Item data that showRow() writes and RowColours reads. Roles from Qt::UserRole up are free for a
// program's own use, so it does not clash with Qt's.
constexpr int disabledRole = Qt::UserRole + 1;

// Even rows are pale; a disabled set's text is red, also in the selected row.
class RowColours : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // Has to come first: the base class fills the option from the model, background included,
        // and would overwrite colours set before it.
        QStyledItemDelegate::initStyleOption(option, index);
        const bool disabled = index.data(disabledRole).toBool();
        // Rows count from 0, so the pale ones are indexes 1, 3 and 5: the second, fourth and sixth
        // on screen.
        if ((index.row() + 1) % 2 == 0)
            option->backgroundBrush = QColor(238, 248, 248);
        if (disabled)
            option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::Highlight, QColor(49, 106, 197));
        // A selected row is drawn in HighlightedText, not Text, so the red has to be set a second
        // time here.
        option->palette.setColor(QPalette::HighlightedText, disabled ? QColor(Qt::red) : QColor(Qt::white));
    }
};

QPushButton *toolButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setFlat(true);
    return button;
}

QFileDialog *backupFileDialog(QWidget *parent, const QString &name, QFileDialog::AcceptMode mode)
{
    auto *dialog = named(new QFileDialog(parent), name);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(u"*.bak (*.BAK *.bak)"_s);
    dialog->setAcceptMode(mode);
    // A save may name a file that does not exist yet; a restore has to pick one that does.
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The new backup is written beside an old one and replaces it only when complete.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}
}

TForm_AccountConfig::TForm_AccountConfig(QWidget *parent) : QDialog(parent, fixedDialogFlags)
{
    setObjectName(u"Form_AccountConfig"_s);
    setWindowTitle(u"帐套管理"_s);

    Panel1 = named(new QFrame(this), u"Panel1"_s);
    SpBtAdd = toolButton(Panel1, u"SpBtAdd"_s, u"新增"_s);
    SpBtDelete = toolButton(Panel1, u"SpBtDelete"_s, u"删除"_s);
    SpeedButton2 = toolButton(Panel1, u"SpeedButton2"_s, u"手动备份"_s);
    SpeedButton3 = toolButton(Panel1, u"SpeedButton3"_s, u"数据恢复"_s);
    SpeedButton1 = toolButton(Panel1, u"SpeedButton1"_s, u"退出"_s);
    auto *toolbar = new QHBoxLayout(Panel1);
    for (QPushButton *button : { SpBtAdd, SpBtDelete, SpeedButton2, SpeedButton3 })
        toolbar->addWidget(button);
    // The stretch pushes the exit button to the right edge, apart from the others.
    toolbar->addStretch();
    toolbar->addWidget(SpeedButton1);

    DBGridEh1 = named(new QTableWidget(0, 5, this), u"DBGridEh1"_s);
    DBGridEh1->setHorizontalHeaderLabels(
        { u"帐套名称"_s, u"数据库名称"_s, u"创建时间"_s, u"自动备份路径"_s, u"自动备份时间"_s });
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const int widths[] = { 100, 100, 125, 120, 80 };
    for (int column = 0; column < 5; ++column)
        DBGridEh1->setColumnWidth(column, widths[column]);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setToolTip(u"单击右键操作"_s);
    // setItemDelegate() does not take ownership; the delegate is freed because the table is its
    // parent.
    DBGridEh1->setItemDelegate(new RowColours(DBGridEh1));
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    const auto addItem = [this](const QString &name, const QString &caption) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    N8 = addItem(u"N8"_s, u"停用帐套"_s);
    N9 = addItem(u"N9"_s, u"启用帐套"_s);
    PopupMenu1->addSeparator()->setObjectName(u"N3"_s);
    N5 = addItem(u"N5"_s, u"自动备份"_s);
    N14 = addItem(u"N14"_s, u"压缩帐套"_s);
    N16 = addItem(u"N16"_s, u"附加数据库"_s);
    PopupMenu1->addSeparator()->setObjectName(u"N6"_s);
    N7 = addItem(u"N7"_s, u"修改帐套名称"_s);
    N1 = addItem(u"N1"_s, u"复制帐套基础数据"_s);
    N4 = addItem(u"N4"_s, u"清空帐套业务数据"_s);
    N2 = addItem(u"N2"_s, u"清空帐套全部数据"_s);
    // For a scrolling widget the position is relative to its viewport; mapped through the table
    // itself, the menu would be off by the height of the header.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->exec(DBGridEh1->viewport()->mapToGlobal(at)); });

    // Both dialogs are built once and shown again for each backup or restore, rather than created
    // per use.
    SaveDialog1 = backupFileDialog(this, u"SaveDialog1"_s, QFileDialog::AcceptSave);
    OpenDialog1 = backupFileDialog(this, u"OpenDialog1"_s, QFileDialog::AcceptOpen);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGridEh1, 1);
    fixAndCentre(this, 574, 368);

    connect(SpBtAdd, &QPushButton::clicked, this, &TForm_AccountConfig::SpBtAddClick);
    connect(SpBtDelete, &QPushButton::clicked, this, &TForm_AccountConfig::SpBtDeleteClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm_AccountConfig::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm_AccountConfig::SpeedButton3Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(N8, &QAction::triggered, this, &TForm_AccountConfig::N8Click);
    connect(N9, &QAction::triggered, this, &TForm_AccountConfig::N9Click);
    connect(N5, &QAction::triggered, this, &TForm_AccountConfig::N5Click);
    connect(N14, &QAction::triggered, this, &TForm_AccountConfig::N14Click);
    connect(N16, &QAction::triggered, this, &TForm_AccountConfig::N16Click);
    connect(N7, &QAction::triggered, this, &TForm_AccountConfig::N7Click);
    connect(N1, &QAction::triggered, this, &TForm_AccountConfig::N1Click);
    connect(N4, &QAction::triggered, this, &TForm_AccountConfig::N4Click);
    connect(N2, &QAction::triggered, this, &TForm_AccountConfig::N2Click);

    // Needs the finished table. If the sets cannot be read, the error box appears before this
    // window is shown.
    FormShow();
}

void TForm_AccountConfig::FormShow()
{
    try {
        m_rows = AccountSetAdmin::list();
    } catch (const DatabaseError &e) {
        // After a failed load the table is left empty rather than showing rows from an earlier
        // load, which could no longer be matched to m_rows.
        m_rows.clear();
        MessageBoxes::error(this, e.message());
    }
    // Going through 0 drops the old items and the selection before the new rows are made.
    DBGridEh1->setRowCount(0);
    DBGridEh1->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i)
        showRow(i);
    // A reload therefore moves the selection to the first set, not back to the one just worked on.
    if (!m_rows.isEmpty())
        DBGridEh1->setCurrentCell(0, 0);
}

void TForm_AccountConfig::showRow(int index)
{
    const AccountSetAdmin::Row &row = m_rows.at(index);
    // The order must match the column headings set in the constructor.
    const QStringList texts = { row.accountName, row.databaseName, row.createDate, row.bakPath, row.byBakDate() };
    for (int column = 0; column < texts.size(); ++column) {
        auto *item = new QTableWidgetItem(texts.at(column));
        // The delegate paints cell by cell, so each cell carries the flag for the row to turn red
        // as a whole.
        item->setData(disabledRole, row.disabled);
        // The table owns the item and deletes the one it replaces, so showRow() can be called
        // again for a changed row.
        DBGridEh1->setItem(index, column, item);
    }
}

bool TForm_AccountConfig::refusedWhileRunning()
{
    if (!AccountSetAdmin::serviceRunning())
        return false;
    MessageBoxes::information(this, AccountSetAdmin::runningRefusal());
    return true;
}

const AccountSetAdmin::Row *TForm_AccountConfig::currentRow()
{
    // The result points into m_rows and holds only until that list is changed or reloaded; it is
    // null when there is nothing to work on. The table reports -1 when no cell is current.
    const int index = DBGridEh1->currentRow();
    if (m_rows.isEmpty() || index < 0 || index >= m_rows.size())
        return nullptr;
    // Tested after the index, so that without a selected set no message appears. When this is the
    // reason for the null, the user has already been told, and callers simply return.
    if (refusedWhileRunning())
        return nullptr;
    return &m_rows.at(index);
}

void TForm_AccountConfig::SpBtAddClick()
{
    // Adding needs no selected row, so the service is checked here instead of through
    // currentRow().
    if (refusedWhileRunning())
        return;
    TForm_AccountConfig_Edit1 dialog(this);
    dialog.exec();
    // The new set's row, with its id and creation time, has to come from the database, hence a
    // reload instead of a patch.
    if (dialog.DataChanged)
        FormShow();
}

void TForm_AccountConfig::SpBtDeleteClick()
{
    const AccountSetAdmin::Row *row = currentRow();
    if (!row || !MessageBoxes::question(this, u"是否确定删除帐套？删除后将不能恢复！"_s))
        return;
    // This goes through run(), which turns exceptions into a failed Outcome; hence no try block as
    // in setDisabled().
    const AccountSetAdmin::Outcome outcome = AccountSetAdmin::deleteAccountSet(row->sysinfoid);
    if (!outcome.succeeded) {
        MessageBoxes::information(this, outcome.message);
        return;
    }
    // List and table lose the same index, which keeps them in step. The row pointer must not be
    // used after removeAt().
    const int index = DBGridEh1->currentRow();
    m_rows.removeAt(index);
    DBGridEh1->removeRow(index);
    MessageBoxes::information(this, u"删除帐套成功！"_s);
}

void TForm_AccountConfig::setDisabled(bool disabled, const QString &question, const QString &done)
{
    const AccountSetAdmin::Row *row = currentRow();
    // A set already in the wanted state ends here without a question or a write. The row is tested
    // first, since the other conditions depend on it.
    if (!row || row->disabled == disabled || !MessageBoxes::question(this, question))
        return;
    const int index = DBGridEh1->currentRow();
    // AccountSetAdmin::setDisabled() reports a running service through its Outcome but a database
    // failure as an exception, so both ways are handled.
    try {
        const AccountSetAdmin::Outcome outcome = AccountSetAdmin::setDisabled(row->sysinfoid, disabled);
        if (!outcome.succeeded)
            return MessageBoxes::information(this, outcome.message);
    } catch (const DatabaseError &e) {
        return MessageBoxes::error(this, e.message());
    }
    // Patched only once the write has succeeded. All cells are rebuilt because the flag colours
    // the whole row.
    m_rows[index].disabled = disabled;
    showRow(index);
    MessageBoxes::information(this, done);
}

void TForm_AccountConfig::N8Click()
{
    setDisabled(true, u"是否确定停用帐套？"_s, u"该帐套已停用！"_s);
}

void TForm_AccountConfig::N9Click()
{
    setDisabled(false, u"是否确定启用帐套？"_s, u"该帐套已启用！"_s);
}

void TForm_AccountConfig::N7Click()
{
    const AccountSetAdmin::Row *row = currentRow();
    if (!row)
        return;
    const int index = DBGridEh1->currentRow();
    QInputDialog input(this);
    input.setObjectName(u"InputBox"_s);
    input.setWindowTitle(u"修改帐套名称"_s);
    input.setLabelText(u"请输入帐套名称"_s);
    input.setTextValue(QString());
    // Confirming an empty field counts as a cancel: the name stays and no message appears.
    if (input.exec() != QDialog::Accepted || input.textValue().isEmpty())
        return;
    try {
        const AccountSetAdmin::Outcome outcome = AccountSetAdmin::rename(row->sysinfoid, input.textValue());
        if (!outcome.succeeded)
            return MessageBoxes::information(this, outcome.message);
    } catch (const DatabaseError &e) {
        return MessageBoxes::error(this, e.message());
    }
    // The name goes into the list exactly as it was passed to rename(), so no reload is needed to
    // show it.
    m_rows[index].accountName = input.textValue();
    showRow(index);
}

void TForm_AccountConfig::ClearAccountData(int iFlag)
{
    // Asked for again although the menu handlers have just done so: the service may have been
    // started while their question was open.
    const AccountSetAdmin::Row *row = currentRow();
    if (!row)
        return;
    const AccountSetAdmin::Outcome outcome = whileWaiting(
        u"正在清理数据，请稍候......"_s, [&] { return AccountSetAdmin::clearData(row->sysinfoid, iFlag); });
    MessageBoxes::information(this, outcome.succeeded ? u"清空数据成功！"_s : outcome.message);
}

void TForm_AccountConfig::N4Click()
{
    // currentRow() stands first, so the user is not asked to confirm something that would then be
    // refused.
    if (currentRow() && MessageBoxes::question(this, u"是否确定清空该帐套业务数据？清空后将不能恢复，请谨慎操作！"_s))
        ClearAccountData(2);
}

void TForm_AccountConfig::N2Click()
{
    if (currentRow() && MessageBoxes::question(this, u"是否确定清空该帐套全部数据？清空后将不能恢复，请谨慎操作！"_s))
        ClearAccountData(1);
}

void TForm_AccountConfig::N1Click()
{
    // Copying takes a source and a different target, so with fewer than two sets nothing happens.
    // The count is tested first, which spares the user the service message in that case.
    if (m_rows.size() < 2 || !currentRow())
        return;
    TForm_AccountConfig_Edit3 dialog(this);
    dialog.exec();
}

void TForm_AccountConfig::N5Click()
{
    const AccountSetAdmin::Row *row = currentRow();
    if (!row)
        return;
    TForm_Autobak dialog(*row, this);
    dialog.exec();
    // Reloading replaces m_rows, into which row points, so it has to wait until the dialog is done
    // with it.
    if (dialog.DataChanged)
        FormShow();
}

void TForm_AccountConfig::SpeedButton2Click()
{
    const AccountSetAdmin::Row *row = currentRow();
    if (!row)
        return;
    // Uses the same naming function as BackupScheduler, so for the same set and day the proposed
    // name equals that of the automatic backup.
    SaveDialog1->selectFile(AccountSetNames::backupFileName(row->accountName, row->databaseName, QDate::currentDate()));
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString path = SaveDialog1->selectedFiles().constFirst();
    // backup() makes the same test; done here, it refuses the path before the waiting text comes
    // up.
    if (path.size() > AccountSetAdmin::maxPathLength)
        return MessageBoxes::information(this, u"备份路径太长，请重新选择！"_s);
    const AccountSetAdmin::Outcome outcome
        = whileWaiting(u"正在备份数据，请稍候......"_s, [&] { return AccountSetAdmin::backup(row->sysinfoid, path); });
    MessageBoxes::information(this, outcome.succeeded ? u"备份成功！"_s : outcome.message);
}

void TForm_AccountConfig::SpeedButton3Click()
{
    const AccountSetAdmin::Row *row = currentRow();
    if (!row || !MessageBoxes::question(this, u"是否确定恢复该帐套数据？数据恢复成功后将覆盖现有数据！"_s))
        return;
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString path = OpenDialog1->selectedFiles().constFirst();
    if (path.size() > AccountSetAdmin::maxPathLength)
        return MessageBoxes::information(this, u"恢复路径太长，请重新选择！"_s);
    // The whole row is passed, not only the id, because restore() compares its database name with
    // the one in the backup file. A mismatch comes back as a failed outcome whose message names
    // both.
    const AccountSetAdmin::Outcome outcome
        = whileWaiting(u"正在恢复数据，请稍候......"_s, [&] { return AccountSetAdmin::restore(*row, path); });
    MessageBoxes::information(this, outcome.succeeded ? u"数据恢复成功！"_s : outcome.message);
}

void TForm_AccountConfig::N14Click()
{
    const AccountSetAdmin::Row *row = currentRow();
    if (!row || !MessageBoxes::question(this, u"是否确定压缩该帐套日志？"_s))
        return;
    // The set is identified by its database name here, not by its id as for a backup or a
    // deletion.
    const AccountSetAdmin::Outcome outcome
        = whileWaiting(u"正在压缩帐套，请稍候......"_s, [&] { return AccountSetAdmin::compress(row->databaseName); });
    MessageBoxes::information(this, outcome.succeeded ? u"压缩成功！"_s : outcome.message);
}

void TForm_AccountConfig::N16Click()
{
    const AccountSetAdmin::Row *row = currentRow();
    if (!row)
        return;
    // No test of succeeded: every way out of attach() sets a message, so the box always has a
    // text.
    MessageBoxes::information(this, AccountSetAdmin::attach(*row).message);
}
