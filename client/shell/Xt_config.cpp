/*
 * A dialog that edits two server tables on two tabs: the account set's settings, and the rules by
 * which bill numbers are built. The first showing loads both grids; edits then stay in the grids'
 * row models until SaveClick sends the differences of both tables in one request. Typed, toggled
 * and prompted settings pass through CheckedValue, which picks its rule from the row's remark or
 * key. Numbering edits are cut to length by numberingText, and storeNumbering then normalises the
 * rule and rebuilds the row's example. Closing with unsaved edits goes through reject, which
 * offers the same save.
 */
#include "shell/Xt_config.h"

#include "BillNumberRule.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "PageSize.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"

#include <algorithm>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The bill module of the account set's settings.
constexpr int settingsModule = 100;

// The remark constants double as keys: a setting's kind is recognised by comparing its remark
// field with these texts. They must match the stored remarks character for character, or the row
// loses its check and its double-click action.
const QString yesNoRemark = u"1---是   0---否"_s;
const QString installClassRemark = u"0---保外   1---保内   2---免费"_s;
const QString repairClassRemark = u"0---保外   1---保内   2---售前   3---免费"_s;
const QString folderRemark = u"服务器电脑上路径"_s;
const QStringList dayRemarks { u"默认安装天数"_s, u"默认维修天数"_s, u"提前提醒天数"_s };
const QString warrantyDaysRemark = u"保修天数"_s;
const QString pointsRemark = u"会员每购物多少金额换算积分1分。大于0有效。"_s;
// Compared with a row's accountsetid, not with its position in the grid.
constexpr int pageSizeRow = 1;

const QStringList codeTypes { u"年"_s, u"年月"_s, u"月年"_s, u"年月日"_s, u"月日年"_s, u"自定义"_s };
// The empty first entry lets the user choose no separator.
const QStringList separators { QString(), u"-"_s, u"."_s };
const QStringList startNumbers { u"01"_s, u"001"_s, u"0001"_s, u"00001"_s, u"000001"_s, u"0000001"_s, u"00000001"_s };

// Index of "cfgvalues" in the column list of makeSettingsGrid; reordering those columns means
// changing this too.
constexpr int valueColumn = 1;
const QString departmentFlag = u"departmentlimit"_s;
const QString dateSeparatorFlag = u"dateseparator"_s;

// Surrounding blanks are ignored and fractions pass: " 2.5 " and "0" are accepted, while "-1",
// "abc" and empty text are refused.
bool isNonNegativeNumber(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && number >= 0;
}

QString tickMark(const QVariant &flag)
{
    return listFlagOn(flag) ? u"√"_s : QString();
}

ListView *makeGrid(
    const QString &name, const QString &accessibleName, const QList<ListColumn> &columns, QWidget *parent)
{
    auto *grid = new ListView(parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    grid->setColumns(columns);
    return grid;
}

ListColumn shownColumn(const QString &title, const QString &field, int width = 100)
{
    return { title, field, width };
}

}

// PageControl1 has to exist before the two make functions run, because they parent their grids to
// it, and the grids have to exist before they are added as tabs.
TForm_XT_Config::TForm_XT_Config(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_Config"_s);
    setWindowTitle(u"系统设置"_s);
    resize(829, 475);
    setMinimumSize(835, 500);

    auto *layout = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    BitBtn4 = new QPushButton(u"保存(&S)"_s, this);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    BitBtn1 = new QPushButton(u"退出(&C)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the dialog
    // could press one of them.
    BitBtn4->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);
    panel->addWidget(BitBtn4);
    panel->addWidget(BitBtn1);
    panel->addStretch();
    layout->addLayout(panel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    makeSettingsGrid();
    makeNumberingGrid();
    PageControl1->addTab(DBGridEh2, u"功能设置"_s);
    PageControl1->addTab(DBGridEh6, u"定义单据编号"_s);
    layout->addWidget(PageControl1);

    connect(BitBtn4, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_XT_Config::makeSettingsGrid()
{
    DBGridEh2 = makeGrid(u"DBGridEh2"_s, u"功能设置"_s,
        { shownColumn(u"功能名称"_s, u"name"_s, 245),
            ListColumn::edited(u"值"_s, u"cfgvalues"_s, 200, ListColumn::Editor::Text),
            shownColumn(u"说明"_s, u"remark"_s, 330) },
        PageControl1);
    // The check returns the text to keep instead of a yes or no, so a bad entry is replaced by its
    // fallback. It needs the row's key and remark because the rule differs per row.
    DBGridEh2->rows()->setEditCheck([this](int row, int, const QVariant &value) {
        return QVariant(CheckedValue(ClientDataSet2().value(row, u"accountsetid"_s).toInt(),
            ClientDataSet2().value(row, u"remark"_s).toString(), value.toString()));
    });
    connect(DBGridEh2, &ListView::cellDoubleClicked, this, &TForm_XT_Config::settingDoubleClicked);
}

void TForm_XT_Config::makeNumberingGrid()
{
    using Editor = ListColumn::Editor;
    ListColumn department = shownColumn(u"编号按部门生成"_s, departmentFlag);
    ListColumn dateSeparator = shownColumn(u"日期包含分隔符"_s, dateSeparatorFlag);
    department.shownAs = dateSeparator.shownAs = tickMark;
    DBGridEh6 = makeGrid(u"DBGridEh6"_s, u"定义单据编号"_s,
        { shownColumn(u"单据类型"_s, u"billtype"_s),
            ListColumn::edited(u"单据代号"_s, u"billmark"_s, 100, Editor::Text),
            ListColumn::edited(u"编号方式"_s, u"codetype"_s, 100, Editor::Choice, codeTypes),
            ListColumn::edited(u"分隔符"_s, u"separator"_s, 100, Editor::Choice, separators),
            ListColumn::edited(u"起始编号"_s, u"startno"_s, 100, Editor::Choice, startNumbers), department,
            dateSeparator, shownColumn(u"例子"_s, u"example"_s) },
        PageControl1);
    // Double click opens the editors of this grid too; the two flag columns have no editor and are
    // toggled by numberingDoubleClicked instead.
    DBGridEh6->setEditTriggers(DBGridEh6->editTriggers() | QAbstractItemView::DoubleClicked);
    DBGridEh6->rows()->setEditCheck([this](int, int column, const QVariant &value) {
        return QVariant(numberingText(DBGridEh6->rows()->columns().at(column), value.toString()));
    });
    // A finished edit may alter what the whole rule produces, so the row is normalised again and
    // its example renewed.
    connect(DBGridEh6->rows(), &DataSetModel::cellEdited, this, [this](int row) { storeNumbering(row); });
    connect(DBGridEh6, &ListView::cellDoubleClicked, this, &TForm_XT_Config::numberingDoubleClicked);
}

// The remark decides what a double click on the value does: flip a yes/no setting, browse for a
// folder, or ask for text.
void TForm_XT_Config::settingDoubleClicked(int row, int column)
{
    if (column != valueColumn)
        return;
    const QString remark = ClientDataSet2().value(row, u"remark"_s).toString();
    if (remark == yesNoRemark)
        ToggleSetting(row);
    else if (remark == folderRemark)
        ellipsis(row);
    else
        inputValue(row);
}

void TForm_XT_Config::numberingDoubleClicked(int row, int column)
{
    const QString field = DBGridEh6->rows()->columns().value(column);
    if (field == departmentFlag || field == dateSeparatorFlag)
        ToggleNumberingFlag(row, field);
}

// Limits a bill mark to 8 characters and a separator to 1, so "ABCDEFGHIJ" becomes "ABCDEFGH";
// other fields pass unchanged.
QString TForm_XT_Config::numberingText(const QString &field, const QString &value)
{
    if (field == u"billmark")
        return value.left(8);
    return field == u"separator" ? value.left(1) : value;
}

// Returns the text to store for a setting, replacing what its kind doesn't allow. For example "3"
// becomes "1" under the install remark but stays under the repair remark, which lists four
// classes. A value whose row matches no rule comes back as it was.
QString TForm_XT_Config::CheckedValue(int accountSetId, const QString &remark, const QString &value)
{
    QString checked = value;
    if (remark == yesNoRemark && checked != u"1" && checked != u"0")
        checked = u"1"_s;
    if (accountSetId == pageSizeRow) {
        checked = QString::number(PageSize::fromSetting(checked));
    }
    if (remark == installClassRemark && !QStringList { u"0"_s, u"1"_s, u"2"_s }.contains(checked))
        checked = u"1"_s;
    if (remark == repairClassRemark && !QStringList { u"0"_s, u"1"_s, u"2"_s, u"3"_s }.contains(checked))
        checked = u"1"_s;
    // A failed test gives "0": "-5" and "abc" both do. A passing text is kept exactly as typed,
    // including fractions.
    if (dayRemarks.contains(remark) && !isNonNegativeNumber(checked))
        checked = u"0"_s;
    // Whole days are required here, so "2.5" falls back to "90", as do "-1" and empty text; "0" is
    // kept.
    if (remark == warrantyDaysRemark) {
        bool ok = false;
        const int days = checked.trimmed().toInt(&ok);
        if (!ok || days < 0)
            checked = u"90"_s;
    }
    if (remark == pointsRemark && !isNonNegativeNumber(checked))
        checked = u"0"_s;
    return checked;
}

// Builds the first number a rule would give on the passed date. It uses the same normalisation as
// storeNumbering, so both show the same result for equal input.
QString TForm_XT_Config::NumberingExample(const QString &billMark, const QString &codeType, const QString &separator,
    const QString &startNo, bool dateSeparator, QDate today)
{
    const BillNumberRule rule = BillNumberRule::normalised(billMark, codeType, separator, startNo, dateSeparator);
    return rule.number(today, rule.firstSerial());
}

void TForm_XT_Config::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading happens on the first showing; showing the dialog again keeps the rows and any edits
    // in them.
    if (!m_loaded) {
        m_loaded = true;
        LoadRows();
    }
}

void TForm_XT_Config::LoadRows()
{
    ClientSession &session = Session();
    // Requests a table and then fetches the result, in that order. Without a server connection, or
    // when either call throws, the grid gets an empty data set and the dialog still opens.
    const auto fetch = [&session](const QString &table, const QString &order, const QString &where) {
        try {
            if (!session.ServerProxy)
                return DataSet();
            session.ServerProxy->AA_GetPackData({ 0, table, u"*"_s, order, 1, where });
            return session.ServerProxy->fetchProvider();
        } catch (const std::exception &) {
            return DataSet();
        }
    };
    DBGridEh2->setRows(fetch(u"xt_accountset"_s, u"remark asc,cfgkey asc"_s, u"typeflag=0"_s));
    DBGridEh6->setRows(fetch(u"xt_billconfig"_s, u"billconfigid asc"_s, QString()));
}

// Stores a value set by code instead of by the cell editor, so it applies CheckedValue itself. A
// row out of range is ignored.
void TForm_XT_Config::SetSettingValue(int row, const QString &value)
{
    if (row < 0 || row >= ClientDataSet2().rowCount())
        return;
    const int id = ClientDataSet2().value(row, u"accountsetid"_s).toInt();
    const QString remark = ClientDataSet2().value(row, u"remark"_s).toString();
    DBGridEh2->rows()->storeEdit(row, u"cfgvalues"_s, CheckedValue(id, remark, value));
}

void TForm_XT_Config::ToggleSetting(int row)
{
    if (row < 0 || row >= ClientDataSet2().rowCount())
        return;
    // Just "0" turns into "1"; any other content, even empty, turns into "0".
    SetSettingValue(row, ClientDataSet2().value(row, u"cfgvalues"_s).toString() == u"0" ? u"1"_s : u"0"_s);
}

void TForm_XT_Config::ellipsis(int row)
{
    const QString folder = QFileDialog::getExistingDirectory(this, u"请选择存放图片的目录"_s);
    // Cancelling the folder dialog also returns an empty path, so it ends here with the setting
    // unchanged.
    if (folder.isEmpty()) {
        InfoBox(u"路径不能为空，请重新选择！"_s);
        return;
    }
    // The length is tested before the closing backslash is added, so the stored text can reach 101
    // characters.
    if (folder.size() > 100) {
        InfoBox(u"路径太长，请重新选择！"_s);
        return;
    }
    SetSettingValue(row, folder + u"\\"_s);
}

void TForm_XT_Config::inputValue(int row)
{
    bool ok = false;
    const QString text
        = QInputDialog::getText(this, u"输入值"_s, u"值："_s, QLineEdit::Normal, QString(), &ok).trimmed();
    // Cancelled or blank input leaves the old value; a setting can't be emptied this way.
    if (ok && !text.isEmpty())
        SetSettingValue(row, text);
}

// The field is stored first because storeNumbering reads the rule back from the row.
void TForm_XT_Config::SetNumberingField(int row, const QString &field, const QString &value)
{
    if (row < 0 || row >= ClientDataSet6().rowCount())
        return;
    DBGridEh6->rows()->storeEdit(row, field, numberingText(field, value));
    storeNumbering(row);
}

void TForm_XT_Config::ToggleNumberingFlag(int row, const QString &field)
{
    if (row < 0 || row >= ClientDataSet6().rowCount() || ClientDataSet6().fieldIndex(field) < 0)
        return;
    const QVariant old = ClientDataSet6().value(row, field);
    const bool on = !listFlagOn(old);
    // The flag keeps the type it arrived with: a boolean field gets true or false, any other type
    // gets 1 or 0.
    DBGridEh6->rows()->storeEdit(
        row, field, old.metaType().id() == QMetaType::Bool ? QVariant(on) : QVariant(on ? 1 : 0));
    storeNumbering(row);
}

// Reads the row's five rule fields, normalises them together, and writes back the code type and
// start number along with an example for today. The rule is complete before the first write, so
// these writes can't affect it.
void TForm_XT_Config::storeNumbering(int row)
{
    const auto text = [&](const QString &field) { return ClientDataSet6().value(row, field).toString(); };
    const BillNumberRule rule = BillNumberRule::normalised(text(u"billmark"_s), text(u"codetype"_s),
        text(u"separator"_s), text(u"startno"_s), listFlagOn(ClientDataSet6().value(row, dateSeparatorFlag)));
    DataSetModel *rows = DBGridEh6->rows();
    rows->storeEdit(row, u"codetype"_s, rule.codeType);
    rows->storeEdit(row, u"startno"_s, rule.startNo);
    rows->storeEdit(row, u"example"_s, rule.number(Today(), rule.firstSerial()));
}

void TForm_XT_Config::reject()
{
    // The order of the conditions matters: the question appears only if there are changes, and
    // saving is tried only after a yes. A no closes the dialog and drops the edits; a failed save
    // keeps it open.
    if ((DBGridEh2->rows()->hasChanges() || DBGridEh6->rows()->hasChanges())
        && MessageBoxes::question(this, u"您对系统设置已做了修改，是否保存？"_s) && !SaveClick())
        return;
    QDialog::reject();
}

// Returns true when the dialog may close: nothing had changed, or the server took the changes. On
// failure the message is shown and the edits stay in the grids for another try.
bool TForm_XT_Config::SaveClick()
{
    ClientSession &session = Session();
    DetailChangeSet changes;
    try {
        changes.tables = { CollectDeltaSql(ClientDataSet2(), u"accountsetid"_s),
            CollectDeltaSql(ClientDataSet6(), u"billconfigid"_s) };
    } catch (const MessageError &error) {
        InfoBox(error.message());
        return false;
    }
    // With nothing to send the dialog closes without a request, and Saved isn't set, so it marks a
    // real save.
    if (std::ranges::all_of(changes.tables, &DetailTableChanges::isEmpty)) {
        accept();
        return true;
    }
    BillMaster master;
    master.module = settingsModule;
    master.operatorId = session.CurrentStaffId;
    master.detailTables = int(changes.tables.size());
    QString message;
    try {
        message = session.ServerProxy->AA_EditBill(master, changes).message;
    } catch (const std::exception &) {
        message = u"保存失败！"_s;
    }
    // An empty message means success; a server refusal and a failed call both arrive here as text.
    if (!message.isEmpty()) {
        InfoBox(message);
        return false;
    }
    // Done after the server has accepted, so the edits no longer count as pending; doing it
    // earlier would lose track of them if the save failed.
    DBGridEh2->rows()->acceptChanges();
    DBGridEh6->rows()->acceptChanges();
    Saved = true;
    accept();
    return true;
}
