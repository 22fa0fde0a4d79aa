/*
 * Lets an operator maintain rights groups and tick the rights each one holds. Choosing a group
 * loads its seven-digit codes into Marks, which keeps the current and the stored state side by
 * side; the grid is a view of one module of that table. Saving sends the differences between the
 * two states, and the stored state follows once the server accepts them. CurrentGroupId names the
 * group whose marks are loaded, which can differ from the selected row, so edits check both. The
 * small dialogs name, copy and pick groups, and report their outcome through Confirmed or their
 * return value.
 */
#include "shell/Xt_authority.h"

#include "MessageBoxes.h"
#include "RightsVocabulary.h"
#include "WireRequests.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ComboChoices.h"
#include "kit/ListView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace {
// The rows of the rights grid: running number from `first`, the row's name, and `rights` empty tick cells.
DataSet gridRows(const QStringList &names, int first, int rights)
{
    DataSet grid;
    grid.addField(u"no"_s, DataSet::FieldType::Int);
    grid.addField(u"name"_s, DataSet::FieldType::Text);
    // Field names start at c2 because fields 0 and 1 are the number and the name. A right's column
    // number is therefore also its field index: three rights give c2, c3 and c4.
    for (int c = 0; c < rights; ++c)
        grid.addField(u"c%1"_s.arg(c + 2), DataSet::FieldType::Text);
    for (qsizetype row = 0; row < names.size(); ++row)
        grid.appendRow({ first + int(row), names.at(row) });
    return grid;
}

const QString tick = u"√"_s;
const QString chooseGroupFirst = u"请先选择权限组！"_s;

// Rows and operation columns of each module, counted once.
struct ModuleSizes
{
    // Modules are numbered from 1, so slot 0 stays unused and a module number indexes the arrays
    // directly.
    std::array<int, RightsMarks::moduleCount + 1> rows {};
    std::array<int, RightsMarks::moduleCount + 1> columns {};
};

const ModuleSizes &sizes()
{
    // The table is built on the first call and kept, so the frequent isCell checks do not fetch
    // the vocabulary lists again.
    static const ModuleSizes table = [] {
        ModuleSizes counted;
        for (int module = 1; module <= RightsMarks::moduleCount; ++module) {
            counted.rows[size_t(module)] = int(RightsVocabulary::rows(module).size());
            counted.columns[size_t(module)] = int(RightsVocabulary::columns(module).size());
        }
        return counted;
    }();
    return table;
}

int rowCount(int module)
{
    // An unknown module has 0 rows, which makes isCell refuse it. Module 0, set while the overview
    // is shown, relies on this.
    return module >= 1 && module <= RightsMarks::moduleCount ? sizes().rows[size_t(module)] : 0;
}

int columnCount(int module)
{
    return module >= 1 && module <= RightsMarks::moduleCount ? sizes().columns[size_t(module)] : 0;
}

// The reply's message, or the failure text when the call itself failed; the reply in `reply` when asked for.
template<typename Call>
QString replyMessage(const Call &request, const QString &failure, std::invoke_result_t<Call> *reply = nullptr)
{
    // An empty result means success, so `failure` must not be empty, or a thrown exception would
    // look like a successful call.
    try {
        const std::invoke_result_t<Call> answer = request();
        // The reply is handed over even when it carries an error message, so callers check the
        // returned text before using it. After an exception it is left untouched.
        if (reply)
            *reply = answer;
        return answer.message;
    } catch (const std::exception &) {
        return failure;
    }
}

int staffId()
{
    return Session().CurrentStaffId;
}
}

// --- RightsMarks ---

void RightsMarks::clear()
{
    // Both states are emptied together, so no cell counts as changed afterwards.
    m_current = {};
    m_stored = {};
}

// Guards every access to the mark arrays: the limits keep the indexes inside the arrays, the
// counts keep them inside the module's vocabulary. Rights columns start at 2, so a module with 5
// operations accepts columns 2 to 6.
bool RightsMarks::isCell(int module, int column, int row) const
{
    return column >= 2 && column < columnLimit && row >= 1 && row < rowLimit && row <= rowCount(module)
        && column <= columnCount(module) + 1;
}

// Splits a code into two digits for the module, three for the row and two for the column:
// "0201203" is module 2, row 12, column 3. Codes that do not fit are skipped. Existing marks are
// not removed, so the table has to be cleared before another group is loaded.
void RightsMarks::load(const QStringList &codes)
{
    for (const QString &code : codes) {
        const QString text = code.trimmed();
        if (text.size() != 7 || !RightsVocabulary::contains(text))
            continue;
        bool ok = true;
        // isDigit also accepts digits of other scripts; the second test limits the code to 0 to 9.
        for (const QChar c : text)
            ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok)
            continue;
        const int module = text.left(2).toInt();
        const int row = text.mid(2, 3).toInt();
        const int column = text.mid(5, 2).toInt();
        if (!isCell(module, column, row))
            continue;
        // Setting both states makes a loaded right count as unchanged.
        m_current[module][column][row] = true;
        m_stored[module][column][row] = true;
    }
}

bool RightsMarks::marked(int module, int column, int row) const
{
    return isCell(module, column, row) && m_current[module][column][row];
}

void RightsMarks::set(int module, int column, int row, bool granted)
{
    // The stored state is left alone, which is what lets changed() see the edit.
    if (isCell(module, column, row))
        m_current[module][column][row] = granted;
}

// Compares states rather than recording edits, so ticking a cell and unticking it again leaves
// nothing to save.
bool RightsMarks::changed(int module, int column, int row) const
{
    return isCell(module, column, row) && m_current[module][column][row] != m_stored[module][column][row];
}

// With true it returns the rights to insert, with false those to delete. A cell that is ticked now
// but was not stored appears only in the first list. The codes cover every module, not just the
// one on screen.
QStringList RightsMarks::pending(bool granted) const
{
    QStringList codes;
    for (int module = 1; module <= moduleCount; ++module) {
        for (int row = 1; row < rowLimit; ++row) {
            for (int column = 2; column < columnLimit; ++column) {
                if (changed(module, column, row) && m_current[module][column][row] == granted)
                    codes.append(code(module, row, column));
            }
        }
    }
    return codes;
}

void RightsMarks::commit()
{
    // Call this only after the server has accepted the changes, because it erases the differences
    // that pending() reports.
    m_stored = m_current;
}

// Takes the row before the column, the reverse of the other methods here. Zero padding fixes the
// length at seven: module 2, row 12, column 3 gives "0201203", which load() splits again.
QString RightsMarks::code(int module, int row, int column)
{
    return u"%1%2%3"_s.arg(module, 2, 10, QChar(u'0')).arg(row, 3, 10, QChar(u'0')).arg(column, 2, 10, QChar(u'0'));
}

// --- TForm_XT_Authority ---

TForm_XT_Authority::TForm_XT_Authority(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_Authority"_s);
    setWindowTitle(u"权限组"_s);
    setMinimumSize(835, 500);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(u"新增"_s);
    N1->setShortcut(QKeySequence(u"Ctrl+N"_s));
    N2 = PopupMenu1->addAction(u"修改"_s);
    N2->setShortcut(QKeySequence(u"Ctrl+E"_s));
    N3 = PopupMenu1->addAction(u"删除"_s);
    N3->setShortcut(QKeySequence(u"Ctrl+D"_s));
    PopupMenu1->addSeparator();
    N15 = PopupMenu1->addAction(u"复制权限"_s);
    PopupMenu2 = new QMenu(this);
    N12 = PopupMenu2->addAction(u"保存权限"_s);
    PopupMenu2->addSeparator();
    N4 = PopupMenu2->addAction(u"添加所有权限"_s);
    N5 = PopupMenu2->addAction(u"清除所有权限"_s);
    PopupMenu2->addSeparator();
    N7 = PopupMenu2->addAction(u"添加本行所有权限"_s);
    N8 = PopupMenu2->addAction(u"清除本行所有权限"_s);
    PopupMenu2->addSeparator();
    N10 = PopupMenu2->addAction(u"添加本列所有权限"_s);
    N11 = PopupMenu2->addAction(u"清除本列所有权限"_s);
    // Adding the actions to the dialog as well lets their shortcuts work while the popup menu is
    // closed.
    addActions(PopupMenu1->actions());

    auto *bar = new QToolBar(this);
    const auto tool = [bar, this](const char *name, const QString &text) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        bar->addWidget(button);
        return button;
    };
    ToolButton1 = tool("ToolButton1", u"      组编辑       "_s);
    ToolButton4 = tool("ToolButton4", u"保存权限"_s);
    ToolButton2 = tool("ToolButton2", u"批量处理"_s);
    ToolButton9 = tool("ToolButton9", u"退出"_s);

    TreeView1 = new ListView(this);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setAccessibleName(u"权限组"_s);
    TreeView1->setColumns({ { u"权限组"_s, u"name"_s, 160 } });
    TreeView1->horizontalHeader()->setStretchLastSection(true);
    TreeView1->setToolTip(u"单击右键可操作"_s);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView2 = new ListView(this);
    TreeView2->setObjectName(u"TreeView2"_s);
    TreeView2->setAccessibleName(u"模块"_s);
    TreeView2->setColumns({ { u"模块"_s, u"name"_s, 160 } });
    TreeView2->horizontalHeader()->setStretchLastSection(true);
    QStringList modules;
    for (int module = 1; module <= RightsMarks::moduleCount; ++module)
        modules.append(RightsVocabulary::moduleName(module));
    // The modules are listed in number order, and the click handler below depends on it: list row
    // 0 opens module 1.
    TreeView2->setRows(gridRows(modules, 1, 0));
    StringGrid1 = new ListView(this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    StringGrid1->setAccessibleName(u"权限"_s);
    StringGrid1->setToolTip(u"单击右键批量处理"_s);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(TreeView1);
    left->addWidget(TreeView2);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(StringGrid1);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(split);

    connect(TreeView1, &QAbstractItemView::clicked, this, [this] { TreeView1Click(); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
    connect(TreeView2, &QAbstractItemView::clicked, this, [this](const QModelIndex &module) {
        // Marks belong to a group, so a module cannot be opened before one is chosen.
        if (TreeView1->currentSourceRow() < 0) {
            InfoBox(chooseGroupFirst);
            return;
        }
        ShowModule(module.row() + 1);
    });
    // The view's column already equals the rights column, while its row counts from 0 and needs
    // the added 1. With the overview on screen CurrentModule is 0 and presses are ignored.
    connect(StringGrid1, &QAbstractItemView::pressed, this, [this](const QModelIndex &cell) {
        if (CurrentModule > 0)
            ToggleCell(cell.column(), cell.row() + 1);
    });
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu2->popup(StringGrid1->viewport()->mapToGlobal(at)); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { PopupBelow(ToolButton1, PopupMenu1); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { PopupBelow(ToolButton2, PopupMenu2); });
    connect(ToolButton4, &QToolButton::clicked, this, &TForm_XT_Authority::SaveClick);
    connect(ToolButton9, &QToolButton::clicked, this, &TForm_XT_Authority::reject);
    connect(N1, &QAction::triggered, this, &TForm_XT_Authority::NewGroupClick);
    connect(N2, &QAction::triggered, this, &TForm_XT_Authority::RenameClick);
    connect(N3, &QAction::triggered, this, &TForm_XT_Authority::DeleteClick);
    connect(N15, &QAction::triggered, this, &TForm_XT_Authority::CopyClick);
    connect(N12, &QAction::triggered, this, &TForm_XT_Authority::SaveClick);
    connect(N4, &QAction::triggered, this, [this] { SetAllRights(true); });
    connect(N5, &QAction::triggered, this, [this] { SetAllRights(false); });
    connect(N7, &QAction::triggered, this, [this] { SetRowRights(true); });
    connect(N8, &QAction::triggered, this, [this] { SetRowRights(false); });
    connect(N10, &QAction::triggered, this, [this] { SetColumnRights(true); });
    connect(N11, &QAction::triggered, this, [this] { SetColumnRights(false); });

    LoadGroupList();
    ShowOverview();
}

// Returns 0 when no row is selected.
int TForm_XT_Authority::selectedGroupId() const
{
    const int row = TreeView1->currentSourceRow();
    return row < 0 ? 0 : TreeView1->rows()->value(row, u"authorityid"_s).toInt();
}

void TForm_XT_Authority::LoadGroupList()
{
    // The field order matters: NewGroupClick appends the name and id by position, and RenameClick
    // reads and writes the name as field 0.
    DataSet groups;
    groups.addField(u"name"_s, DataSet::FieldType::Text);
    groups.addField(u"authorityid"_s, DataSet::FieldType::Int);
    // The filter leaves out group 1, the one the selection dialog describes as holding all rights,
    // so it cannot be edited here. If the query fails the list becomes empty.
    const std::optional<DataSet> found = QueryTable(0, u"xt_authority"_s, u"*"_s, u"name asc"_s, 1, u"authorityid>1"_s);
    if (found) {
        for (int row = 0; row < found->rowCount(); ++row)
            groups.appendRow({ found->value(row, u"name"_s), found->value(row, u"authorityid"_s) });
    }
    TreeView1->setRows(std::move(groups));
}

// Lists the rows of all modules without tick columns. It also discards the marks, unsaved ones
// included, so a caller that wants to keep them must save first.
void TForm_XT_Authority::ShowOverview()
{
    CurrentModule = 0;
    Marks.clear();
    QStringList names;
    for (int module = 1; module <= RightsMarks::moduleCount; ++module)
        names += RightsVocabulary::rows(module);
    StringGrid1->setColumns({ { u"序"_s, u"no"_s, 25 }, { u"模块名称"_s, u"name"_s, 155 } });
    StringGrid1->setRows(gridRows(names, 1, 0));
}

// Rebuilds the grid from Marks and leaves Marks itself alone, so unsaved ticks in one module
// survive a switch to another.
void TForm_XT_Authority::ShowModule(int module)
{
    if (module < 1 || module > RightsMarks::moduleCount)
        return;
    CurrentModule = module;
    const QStringList rows = RightsVocabulary::rows(module);
    const QStringList columns = RightsVocabulary::columns(module);
    // Numbers continue from the preceding modules, matching the overview: if modules 1 and 2 have
    // 10 and 8 rows, module 3 starts at 19.
    int first = 1;
    for (int m = 1; m < module; ++m)
        first += rowCount(m);
    QList<ListColumn> declared { { u"序"_s, u"no"_s, 25 }, { u"模块名称"_s, u"name"_s, 155 } };
    for (qsizetype c = 0; c < columns.size(); ++c)
        declared.append({ columns.at(c), u"c%1"_s.arg(c + 2), 80, Qt::AlignCenter, {}, QColor(Qt::red) });
    DataSet grid = gridRows(rows, first, int(columns.size()));
    // Marks count rows from 1 and the data set from 0, hence r - 1; the column number is the same
    // in both.
    for (int r = 1; r <= rows.size(); ++r) {
        for (int c = 2; c < columns.size() + 2; ++c)
            grid.setValue(r - 1, c, Marks.marked(module, c, r) ? tick : QString());
    }
    grid.mergeChanges();
    StringGrid1->setColumns(declared);
    StringGrid1->setRows(std::move(grid));
}

bool TForm_XT_Authority::groupSelected()
{
    if (TreeView1->currentSourceRow() >= 0)
        return true;
    InfoBox(chooseGroupFirst);
    return false;
}

int TForm_XT_Authority::rowsShown() const
{
    return CurrentModule > 0 ? rowCount(CurrentModule) : 0;
}

int TForm_XT_Authority::columnsShown() const
{
    return CurrentModule > 0 ? columnCount(CurrentModule) : 0;
}

// The one place where an edit changes Marks and the grid together, so the screen and the data to
// be saved stay in step. Cells outside the module are ignored.
void TForm_XT_Authority::setCell(int column, int row, bool granted)
{
    if (!Marks.isCell(CurrentModule, column, row))
        return;
    Marks.set(CurrentModule, column, row, granted);
    StringGrid1->rows()->setValue(row - 1, column, granted ? tick : QString());
}

void TForm_XT_Authority::ToggleCell(int column, int row)
{
    // The cell is remembered before any check, so pressing a row's number or name also picks the
    // row that SetRowRights works on.
    SelectedColumn = column;
    SelectedRow = row;
    if (column <= 1)
        return;
    if (!groupSelected())
        return;
    // A group chosen without loading it has no marks on screen to change.
    if (!loadedGroupSelected())
        return;
    setCell(column, row, !Marks.marked(CurrentModule, column, row));
}

void TForm_XT_Authority::SetAllRights(bool granted)
{
    if (!groupSelected() || !loadedGroupSelected())
        return;
    // Ticking everything leaves the module's last column (hide or restrict) alone.
    const int last = columnsShown() + 1 - (granted ? 1 : 0);
    // With 5 operations, ticking covers columns 2 to 5 and clearing covers 2 to 6. Only the module
    // shown is affected; on the overview rowsShown() is 0 and nothing happens.
    for (int row = 1; row <= rowsShown(); ++row) {
        for (int column = 2; column <= last; ++column)
            setCell(column, row, granted);
    }
}

// Works on the row pressed last and, unlike SetAllRights, includes the last column when ticking
// too. A remembered row beyond the module's end is dropped by setCell.
void TForm_XT_Authority::SetRowRights(bool granted)
{
    if (!groupSelected() || !loadedGroupSelected() || SelectedRow < 1)
        return;
    for (int column = 2; column <= columnsShown() + 1; ++column)
        setCell(column, SelectedRow, granted);
}

void TForm_XT_Authority::SetColumnRights(bool granted)
{
    // Columns 0 and 1 hold the number and the name, so a press there leaves no rights column to
    // fill.
    if (!groupSelected() || !loadedGroupSelected() || SelectedColumn < 2)
        return;
    for (int row = 1; row <= rowsShown(); ++row)
        setCell(SelectedColumn, row, granted);
}

// Sends the differences of all modules in one request and shows the error itself, so callers need
// just the result. On false they must not discard the marks.
bool TForm_XT_Authority::SaveRights()
{
    const QStringList inserts = Marks.pending(true);
    const QStringList deletes = Marks.pending(false);
    ClientSession &session = Session();
    // The request names the loaded group, not the selected row: when TreeView1Click saves, the
    // selection has already moved to the next group.
    const RightsDetailRequest request { CurrentGroupId, staffId(), RightsDetailRequest::GroupCodes, inserts, deletes };
    const QString message = replyMessage([&] { return session.ServerProxy->XT_Authority2(request); }, u"保存失败！"_s);
    if (!message.isEmpty()) {
        // Nothing was stored: the changes stay pending.
        InfoBox(message);
        return false;
    }
    Marks.commit();
    return true;
}

void TForm_XT_Authority::SaveClick()
{
    if (!groupSelected())
        return;
    // With nothing pending no request is sent and no message appears.
    if (CurrentGroupId > 0 && Marks.hasChanges() && SaveRights())
        InfoBox(u"保存成功！"_s);
}

void TForm_XT_Authority::TreeView1Click()
{
    if (TreeView1->currentSourceRow() < 0)
        return;
    // This is the newly chosen group; until the end of the method CurrentGroupId still names the
    // one whose marks are loaded.
    const int group = selectedGroupId();
    if (CurrentGroupId > 0 && Marks.hasChanges()) {
        // A failed save stops here, keeping the former group's marks so that the operator can try
        // again. Answering no lets ShowOverview drop them.
        if (MessageBoxes::question(this, u"您对权限已做了修改，是否保存？"_s) && !SaveRights())
            return;
    }
    // Has to come before the load below, because Marks.load adds to what is there and would mix
    // the rights of two groups.
    ShowOverview();
    const QueryRequest details { 0, u"xt_authoritydetail"_s, u"*"_s, u"authoritydetailid asc"_s, 1,
        u"authorityid="_s + QString::number(group) };
    const std::optional<DataSet> rows
        = ServerCall::fetch<DataSet>(this, u"读取数据失败！"_s, [&details](TServerMethods1Client &proxy) {
              proxy.AA_GetPackData(details);
              return proxy.fetchProvider();
          });
    if (!rows) {
        // Rights that could not be read are not shown as "none": no group stays chosen.
        TreeView1->setCurrentRow(-1);
        CurrentGroupId = 0;
        return;
    }
    QStringList codes;
    for (int row = 0; row < rows->rowCount(); ++row)
        codes.append(rows->value(row, u"tablecode"_s).toString());
    // The overview stays on screen; the loaded marks become visible when a module is opened.
    Marks.load(codes);
    CurrentGroupId = group;
}

// Closing the dialog passes through here. If the operator wants to save and saving fails, the
// dialog stays open; answering no closes it and the changes are lost.
void TForm_XT_Authority::reject()
{
    if (TreeView1->currentSourceRow() >= 0 && CurrentGroupId > 0 && Marks.hasChanges()
        && MessageBoxes::question(this, u"您对权限已做了修改，是否保存？"_s) && !SaveRights())
        return;
    QDialog::reject();
}

void TForm_XT_Authority::NewGroupClick()
{
    TForm_XT_Authority_Edit1 dialog(this);
    dialog.EditMode = 0;
    dialog.exec();
    // Confirmed is tested instead of the result of exec(), because a name saved while the dialog
    // is being closed still ends with a rejected result.
    if (!dialog.Confirmed)
        return;
    // The new group is added with the key the server returned, without reading the list again. Its
    // rights are not loaded at this point, so CurrentGroupId keeps its value.
    TreeView1->rows()->appendDataRow({ dialog.Edit1->text(), dialog.GroupId });
    TreeView1->setCurrentRow(TreeView1->count() - 1);
}

void TForm_XT_Authority::RenameClick()
{
    const int row = TreeView1->currentSourceRow();
    if (row < 0) {
        InfoBox(u"请选择您要修改的权限组名称！"_s);
        return;
    }
    TForm_XT_Authority_Edit1 dialog(this);
    // The old name must be set before exec(), since the dialog copies it into the edit field when
    // shown.
    dialog.SavedName = TreeView1->rows()->text(row, 0);
    dialog.GroupId = selectedGroupId();
    dialog.EditMode = 1;
    dialog.exec();
    if (dialog.Confirmed)
        TreeView1->rows()->setValue(row, 0, dialog.Edit1->text());
}

void TForm_XT_Authority::DeleteClick()
{
    const int row = TreeView1->currentSourceRow();
    if (row < 0) {
        InfoBox(u"请选择您要删除的权限组名称！"_s);
        return;
    }
    if (!MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    // The key is read before the row is removed, because afterwards the selection may stand on
    // another group.
    const int key = selectedGroupId();
    const QString message = replyMessage(
        [&] {
            return Session().ServerProxy->XT_Authority1(
                { key, 0, staffId(), RightsGroupRequest::DeleteGroup, QString(), QString() });
        },
        u"删除失败！"_s);
    if (!message.isEmpty()) {
        InfoBox(message);
        return;
    }
    TreeView1->rows()->removeDataRow(row);
    // Clearing the marks first keeps TreeView1Click below from offering to save rights for a group
    // that no longer exists.
    if (key == CurrentGroupId) {
        // The deleted group's marks are gone with it.
        Marks.clear();
        CurrentGroupId = 0;
    }
    // If a row is still selected after the removal, its rights are loaded as if it had been
    // clicked.
    if (TreeView1->count() == 0 || TreeView1->currentSourceRow() < 0)
        ShowOverview();
    else
        TreeView1Click();
}

void TForm_XT_Authority::CopyClick()
{
    TForm_XT_Authority_Edit2 dialog(this);
    dialog.exec();
}

// --- TForm_XT_Authority_Edit1 ---

TForm_XT_Authority_Edit1::TForm_XT_Authority_Edit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_Authority_Edit1"_s);
    setWindowTitle(u"编辑权限"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    BitBtn1 = new QPushButton(u"确定(&O)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"退出(&C)"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(u"名称："_s, this), 0, 0);
    layout->addWidget(Edit1, 0, 1, 1, 2);
    layout->addWidget(BitBtn1, 1, 1);
    layout->addWidget(BitBtn2, 1, 2);
    connect(Edit1, &QLineEdit::returnPressed, BitBtn1, qOverload<>(&QWidget::setFocus));
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (SaveGroupName()) {
            Confirmed = true;
            accept();
        }
    });
    // The flag must be set before reject(), which leads to done(): it marks a deliberate cancel,
    // so no question about the unsaved name is asked.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        Confirmed = false;
        m_cancelled = true;
        reject();
    });
}

void TForm_XT_Authority_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filling the field from SavedName gives done() its baseline: any difference between the two
    // counts as an unsaved name.
    Edit1->setText(SavedName);
    Edit1->setFocus();
    Edit1->end(false);
    m_cancelled = false;
}

// Returns true once the name is stored or needs no storing. Each refusal shows its reason, puts
// the focus back on the field and returns false, which keeps the dialog open.
bool TForm_XT_Authority_Edit1::SaveGroupName()
{
    const QString name = Edit1->text();
    const auto refuse = [this](const QString &text) {
        InfoBox(text);
        Edit1->setFocus();
        return false;
    };
    if (name.isEmpty())
        return refuse(u"权限名称不能为空！"_s);
    // The length counts UTF-16 units, not bytes: 50 common Chinese characters pass, 51 are
    // refused.
    if (name.size() > 50)
        return refuse(u"权限名称太长，请重新输入！"_s);
    // Confirming a rename without a change succeeds without a server call.
    if (EditMode == 1 && name == SavedName)
        return true;
    const QString spell = SpellCode(name);
    KeyReply reply;
    // A rename carries the group's key; a new group sends 0 and receives its key in the reply.
    const RightsGroupRequest request = EditMode == 1
        ? RightsGroupRequest { GroupId, 0, staffId(), RightsGroupRequest::RenameGroup, name, spell }
        : RightsGroupRequest { 0, 0, staffId(), RightsGroupRequest::AddGroup, name, spell };
    const QString message
        = replyMessage([&] { return Session().ServerProxy->XT_Authority1(request); }, u"保存失败！"_s, &reply);
    if (!message.isEmpty())
        return refuse(message);
    if (EditMode == 0)
        GroupId = reply.key;
    // Moving the baseline to the stored name keeps a later close from asking about it again.
    SavedName = name;
    return true;
}

void TForm_XT_Authority_Edit1::done(int result)
{
    // Closing with an unsaved name asks whether to keep it; Cancel keeps the dialog open.
    if (result == QDialog::Rejected && !m_cancelled && Edit1->text() != SavedName) {
        const auto answer = QMessageBox::question(
            this, u"询问"_s, u"当前数据已更改，是否保存？"_s, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
        // When saving fails, returning before QDialog::done keeps the dialog open with the typed
        // name.
        if (answer == QMessageBox::Yes) {
            if (!SaveGroupName())
                return;
            // The result stays Rejected on this path, so Confirmed is what tells the caller that
            // the name was stored.
            Confirmed = true;
        }
    }
    QDialog::done(result);
}

// --- TForm_XT_Authority_Edit2 ---

TForm_XT_Authority_Edit2::TForm_XT_Authority_Edit2(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_Authority_Edit2"_s);
    setWindowTitle(u"复制权限"_s);
    // ComboBox2 holds the source group and ComboBox1 the target, the reverse of what their numbers
    // suggest.
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    BitBtn1 = new QPushButton(u"确定(&O)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"退出(&C)"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(u"将源权限组："_s, this), 0, 0, 1, 2);
    layout->addWidget(ComboBox2, 1, 0, 1, 2);
    layout->addWidget(new QLabel(u"复制到目标权限组："_s, this), 2, 0, 1, 2);
    layout->addWidget(ComboBox1, 3, 0, 1, 2);
    layout->addWidget(BitBtn1, 4, 0);
    layout->addWidget(BitBtn2, 4, 1);
    // A failed query counts as an empty list.
    const DataSet groups
        = QueryTable(0, u"xt_authority"_s, u"*"_s, u"name asc"_s, 1, u"useflag=0"_s).value_or(DataSet());
    for (QComboBox *box : { ComboBox2, ComboBox1 }) {
        box->setMaxVisibleItems(20);
        fillChoices(box, groups, u"name"_s, u"authorityid"_s);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (CopyClick())
            accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TForm_XT_Authority_Edit2::CopyClick()
{
    const auto refuse = [](QComboBox *box, const QString &text) {
        InfoBox(text);
        box->setFocus();
        return false;
    };
    if (ComboBox2->currentText().isEmpty())
        return refuse(ComboBox2, u"源权限组不能为空，请重新选择！"_s);
    if (ComboBox1->currentText().isEmpty())
        return refuse(ComboBox1, u"目标权限组不能为空，请重新选择！"_s);
    const int source = ComboBox2->currentData().toInt();
    const int target = ComboBox1->currentData().toInt();
    // Groups are compared by key, so two different groups with the same name can still be copied.
    if (source == target)
        return refuse(ComboBox2, u"源权限组和目标权限组不能相同，请重新选择！"_s);
    // The first key is the source and the second the target. The server does the copying; no
    // rights are read or sent here.
    const QString message = replyMessage(
        [&] {
            return Session().ServerProxy->XT_Authority1(
                { source, target, staffId(), RightsGroupRequest::CopyRights, QString(), QString() });
        },
        u"复制失败！"_s);
    if (!message.isEmpty()) {
        InfoBox(message);
        return false;
    }
    InfoBox(u"复制成功！"_s);
    return true;
}

// --- TForm_XT_Authority_Select1 ---

TForm_XT_Authority_Select1::TForm_XT_Authority_Select1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_Authority_Select1"_s);
    setWindowTitle(u"选择权限组"_s);
    setMinimumSize(353, 500);
    ListView1 = new ListView(this);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setAccessibleName(u"权限组"_s);
    ListView1->setColumns(
        { ListColumn::sortedAsText(u"权限组"_s, u"name"_s, 200), ListColumn::sortedAsText(u"说明"_s, u"note"_s, 120),
            ListColumn::sortedAsText(QString(), u"authorityid"_s, 0) });
    // The hidden third column carries the group's key, which Ticked() reads back from each row.
    ListView1->hideColumn(2);
    ListView1->setTickable(true);
    ListView1->setAlternatingRowColors(true);
    // The administrators' group stands out in red.
    ListView1->sorter()->setRowTextColour([this](int, int row) -> QVariant {
        return ListView1->rows()->value(row, u"authorityid"_s).toInt() == 1 ? QVariant(QColor(Qt::red)) : QVariant();
    });
    ListView1->setSortedByClicks(true);
    ListView1->setToolTip(u"请勾选您要选择的权限组"_s);
    SpBtAdd = new QPushButton(u"确定"_s, this);
    SpBtAdd->setObjectName(u"SpBtAdd"_s);
    SpBtEdit = new QPushButton(u"刷新"_s, this);
    SpBtEdit->setObjectName(u"SpBtEdit"_s);
    SpBtClose = new QPushButton(u"退出"_s, this);
    SpBtClose->setObjectName(u"SpBtClose"_s);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : { SpBtAdd, SpBtEdit, SpBtClose }) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(ListView1);
    connect(SpBtAdd, &QPushButton::clicked, this, [this] {
        // Confirmed only says that the list had rows. Ticked() can still be empty, so the caller
        // has to check it as well.
        Confirmed = ListView1->count() > 0;
        accept();
    });
    connect(SpBtEdit, &QPushButton::clicked, this, &TForm_XT_Authority_Select1::LoadGroupList);
    connect(SpBtClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_XT_Authority_Select1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LoadGroupList();
}

// Runs at every showing and on refresh. No filter is given, so group 1 is not excluded as it is in
// the editing window. If the query fails, the rows already listed stay.
void TForm_XT_Authority_Select1::LoadGroupList()
{
    const std::optional<DataSet> found = QueryTable(0, u"xt_authority"_s, u"*"_s, u"authorityid asc"_s, 1, QString());
    if (!found)
        return;
    const DataSet &groups = *found;
    DataSet rows;
    rows.addField(u"name"_s, DataSet::FieldType::Text);
    rows.addField(u"note"_s, DataSet::FieldType::Text);
    rows.addField(u"authorityid"_s, DataSet::FieldType::Int);
    for (int row = 0; row < groups.rowCount(); ++row) {
        const int key = groups.value(row, u"authorityid"_s).toInt();
        // The description is derived from the key: 1 gets "拥有所有权限", any other key "自定义权限".
        rows.appendRow({ groups.value(row, u"name"_s), key == 1 ? u"拥有所有权限"_s : u"自定义权限"_s, key });
    }
    ListView1->setRows(std::move(rows));
    if (ListView1->count() > 0)
        ListView1->setCurrentRow(0);
}

void TForm_XT_Authority_Select1::SortBy(int column)
{
    // Emitting the header's own signal sends the request down the same path as a mouse click on
    // that column.
    Q_EMIT ListView1->horizontalHeader()->sectionClicked(column);
}

// Returns the key and name of each ticked group in list order. The positions 2 and 0 follow the
// column order set in the constructor, so the two must change together.
QList<QPair<int, QString>> TForm_XT_Authority_Select1::Ticked() const
{
    QList<QPair<int, QString>> groups;
    for (int index = 0; index < ListView1->count(); ++index) {
        if (ListView1->ticked(index))
            groups.append({ ListView1->text(index, 2).toInt(), ListView1->text(index, 0) });
    }
    return groups;
}
