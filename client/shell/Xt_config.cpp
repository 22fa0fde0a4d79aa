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

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The bill module of the account set's settings.
constexpr int settingsModule = 100;

const QString yesNoRemark = u"1---是   0---否"_s;
const QString installClassRemark = u"0---保外   1---保内   2---免费"_s;
const QString repairClassRemark = u"0---保外   1---保内   2---售前   3---免费"_s;
const QString folderRemark = u"服务器电脑上路径"_s;
const QStringList dayRemarks { u"默认安装天数"_s, u"默认维修天数"_s, u"提前提醒天数"_s };
const QString warrantyDaysRemark = u"保修天数"_s;
const QString pointsRemark = u"会员每购物多少金额换算积分1分。大于0有效。"_s;
constexpr int pageSizeRow = 1;

const QStringList codeTypes { u"年"_s, u"年月"_s, u"月年"_s, u"年月日"_s, u"月日年"_s, u"自定义"_s };
const QStringList separators { QString(), u"-"_s, u"."_s };
const QStringList startNumbers { u"01"_s, u"001"_s, u"0001"_s, u"00001"_s, u"000001"_s, u"0000001"_s, u"00000001"_s };

// Settings grid columns and numbering grid columns, by field.
const QStringList settingFields { u"name"_s, u"cfgvalues"_s, u"remark"_s };
const QStringList numberingFields { u"billtype"_s, u"billmark"_s, u"codetype"_s, u"separator"_s, u"startno"_s,
    u"by_departmentlimit"_s, u"by_dateseparator"_s, u"example"_s };
constexpr int valueColumn = 1;

bool isNonNegativeNumber(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && number >= 0;
}

bool flagOn(const QVariant &value)
{
    return value.toString().trimmed().toInt() != 0 || (value.metaType().id() == QMetaType::Bool && value.toBool());
}

// A list of fixed choices for a column of the numbering grid.
class PickListDelegate : public QStyledItemDelegate
{
public:
    PickListDelegate(QStringList items, QObject *parent) : QStyledItemDelegate(parent), m_items(std::move(items)) { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(m_items);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        box->setCurrentIndex(std::max(0, int(m_items.indexOf(index.data().toString()))));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    QStringList m_items;
};

QTableWidget *makeGrid(const char *name, const QStringList &captions, const QList<int> &widths, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(captions);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setAlternatingRowColors(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) > 0)
            grid->setColumnWidth(column, widths.at(column));
    }
    return grid;
}

void setCell(QTableWidget *grid, int row, int column, const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

// Sets a field only when its value changes, so that an untouched row stays unchanged.
void store(DataSet &rows, int row, const QString &field, const QVariant &value)
{
    const int index = rows.fieldIndex(field);
    if (index < 0)
        return;
    const QVariant old = rows.value(row, index);
    if (old.toString() == value.toString() && old.isNull() == value.isNull())
        return;
    rows.setValue(row, index, value);
}

}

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
    BitBtn4->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);
    panel->addWidget(BitBtn4);
    panel->addWidget(BitBtn1);
    panel->addStretch();
    layout->addLayout(panel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    DBGridEh2 = makeGrid("DBGridEh2", { u"功能名称"_s, u"值"_s, u"说明"_s }, { 245, 200, 330 }, PageControl1);
    DBGridEh6 = makeGrid("DBGridEh6",
        { u"单据类型"_s, u"单据代号"_s, u"编号方式"_s, u"分隔符"_s, u"起始编号"_s, u"编号按部门生成"_s,
            u"日期包含分隔符"_s, u"例子"_s },
        {}, PageControl1);
    DBGridEh6->setItemDelegateForColumn(2, new PickListDelegate(codeTypes, DBGridEh6));
    DBGridEh6->setItemDelegateForColumn(3, new PickListDelegate(separators, DBGridEh6));
    DBGridEh6->setItemDelegateForColumn(4, new PickListDelegate(startNumbers, DBGridEh6));
    PageControl1->addTab(DBGridEh2, u"功能设置"_s);
    PageControl1->addTab(DBGridEh6, u"定义单据编号"_s);
    layout->addWidget(PageControl1);

    connect(BitBtn4, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh2, &QTableWidget::cellChanged, this, &TForm_XT_Config::settingEdited);
    connect(DBGridEh6, &QTableWidget::cellChanged, this, &TForm_XT_Config::numberingEdited);
    connect(DBGridEh2, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != valueColumn)
            return;
        const QString remark = ClientDataSet2.value(row, u"remark"_s).toString();
        if (remark == yesNoRemark)
            ToggleSetting(row);
        else if (remark == folderRemark)
            ellipsis(row);
        else
            inputValue(row);
    });
    connect(DBGridEh6, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        const QString field = numberingFields.value(column);
        if (field == u"by_departmentlimit")
            ToggleNumberingFlag(row, u"departmentlimit"_s);
        else if (field == u"by_dateseparator")
            ToggleNumberingFlag(row, u"dateseparator"_s);
        else if (DBGridEh6->item(row, column) && (DBGridEh6->item(row, column)->flags() & Qt::ItemIsEditable))
            DBGridEh6->editItem(DBGridEh6->item(row, column));
    });
}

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
    if (dayRemarks.contains(remark) && !isNonNegativeNumber(checked))
        checked = u"0"_s;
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

QString TForm_XT_Config::NumberingExample(const QString &billMark, const QString &codeType, const QString &separator,
    const QString &startNo, bool dateSeparator, QDate today)
{
    const BillNumberRule rule = BillNumberRule::normalised(billMark, codeType, separator, startNo, dateSeparator);
    return rule.number(today, rule.firstSerial());
}

void TForm_XT_Config::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        LoadRows();
    }
}

void TForm_XT_Config::LoadRows()
{
    ClientSession &session = Session();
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
    ClientDataSet2 = fetch(u"xt_accountset"_s, u"remark asc,cfgkey asc"_s, u"typeflag=0"_s);
    ClientDataSet6 = fetch(u"xt_billconfig"_s, u"billconfigid asc"_s, QString());
    showSettings();
    showNumbering();
}

void TForm_XT_Config::showSettings()
{
    m_filling = true;
    DBGridEh2->setRowCount(ClientDataSet2.rowCount());
    for (int row = 0; row < ClientDataSet2.rowCount(); ++row) {
        for (int column = 0; column < settingFields.size(); ++column)
            setCell(DBGridEh2, row, column, ClientDataSet2.value(row, settingFields.at(column)).toString(),
                column == valueColumn);
    }
    m_filling = false;
}

void TForm_XT_Config::showNumbering()
{
    m_filling = true;
    DBGridEh6->setRowCount(ClientDataSet6.rowCount());
    for (int row = 0; row < ClientDataSet6.rowCount(); ++row) {
        for (int column = 0; column < numberingFields.size(); ++column) {
            const QString &field = numberingFields.at(column);
            QString text;
            if (field.startsWith(u"by_"))
                text = flagOn(ClientDataSet6.value(row, field.mid(3))) ? u"√"_s : QString();
            else
                text = ClientDataSet6.value(row, field).toString();
            const bool editable
                = field == u"billmark" || field == u"codetype" || field == u"separator" || field == u"startno";
            setCell(DBGridEh6, row, column, text, editable);
        }
    }
    m_filling = false;
}

void TForm_XT_Config::SetSettingValue(int row, const QString &value)
{
    if (row < 0 || row >= ClientDataSet2.rowCount())
        return;
    const int id = ClientDataSet2.value(row, u"accountsetid"_s).toInt();
    const QString remark = ClientDataSet2.value(row, u"remark"_s).toString();
    store(ClientDataSet2, row, u"cfgvalues"_s, CheckedValue(id, remark, value));
    m_filling = true;
    DBGridEh2->item(row, valueColumn)->setText(ClientDataSet2.value(row, u"cfgvalues"_s).toString());
    m_filling = false;
}

void TForm_XT_Config::ToggleSetting(int row)
{
    if (row < 0 || row >= ClientDataSet2.rowCount())
        return;
    SetSettingValue(row, ClientDataSet2.value(row, u"cfgvalues"_s).toString() == u"0" ? u"1"_s : u"0"_s);
}

void TForm_XT_Config::ellipsis(int row)
{
    const QString folder = QFileDialog::getExistingDirectory(this, u"请选择存放图片的目录"_s);
    if (folder.isEmpty()) {
        InfoBox(u"路径不能为空，请重新选择！"_s);
        return;
    }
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
    if (ok && !text.isEmpty())
        SetSettingValue(row, text);
}

void TForm_XT_Config::settingEdited(int row, int column)
{
    if (m_filling || column != valueColumn)
        return;
    SetSettingValue(row, DBGridEh2->item(row, column)->text());
}

void TForm_XT_Config::SetNumberingField(int row, const QString &field, const QString &value)
{
    if (row < 0 || row >= ClientDataSet6.rowCount())
        return;
    QString text = value;
    if (field == u"billmark")
        text = text.left(8);
    else if (field == u"separator")
        text = text.left(1);
    store(ClientDataSet6, row, field, text);
    storeNumbering(row);
}

void TForm_XT_Config::ToggleNumberingFlag(int row, const QString &field)
{
    if (row < 0 || row >= ClientDataSet6.rowCount())
        return;
    const int index = ClientDataSet6.fieldIndex(field);
    if (index < 0)
        return;
    const QVariant old = ClientDataSet6.value(row, index);
    const bool on = !flagOn(old);
    ClientDataSet6.setValue(row, index, old.metaType().id() == QMetaType::Bool ? QVariant(on) : QVariant(on ? 1 : 0));
    storeNumbering(row);
}

void TForm_XT_Config::storeNumbering(int row)
{
    const auto text = [&](const QString &field) { return ClientDataSet6.value(row, field).toString(); };
    const BillNumberRule rule = BillNumberRule::normalised(text(u"billmark"_s), text(u"codetype"_s),
        text(u"separator"_s), text(u"startno"_s), flagOn(ClientDataSet6.value(row, u"dateseparator"_s)));
    store(ClientDataSet6, row, u"codetype"_s, rule.codeType);
    store(ClientDataSet6, row, u"startno"_s, rule.startNo);
    store(ClientDataSet6, row, u"example"_s, rule.number(Today(), rule.firstSerial()));
    m_filling = true;
    for (int column = 0; column < numberingFields.size(); ++column) {
        const QString &field = numberingFields.at(column);
        DBGridEh6->item(row, column)
            ->setText(field.startsWith(u"by_") ? (flagOn(ClientDataSet6.value(row, field.mid(3))) ? u"√"_s : QString())
                                               : text(field));
    }
    m_filling = false;
}

void TForm_XT_Config::numberingEdited(int row, int column)
{
    if (m_filling)
        return;
    const QString field = numberingFields.value(column);
    if (field == u"billmark" || field == u"codetype" || field == u"separator" || field == u"startno")
        SetNumberingField(row, field, DBGridEh6->item(row, column)->text());
}

void TForm_XT_Config::reject()
{
    if ((ClientDataSet2.hasChanges() || ClientDataSet6.hasChanges())
        && MessageBoxes::question(this, u"您对系统设置已做了修改，是否保存？"_s) && !SaveClick())
        return;
    QDialog::reject();
}

bool TForm_XT_Config::SaveClick()
{
    ClientSession &session = Session();
    DetailChangeSet changes;
    try {
        changes.tables = { CollectDeltaSql(ClientDataSet2, u"accountsetid"_s),
            CollectDeltaSql(ClientDataSet6, u"billconfigid"_s) };
    } catch (const MessageError &error) {
        InfoBox(error.message());
        return false;
    }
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
    if (!message.isEmpty()) {
        InfoBox(message);
        return false;
    }
    ClientDataSet2.mergeChanges();
    ClientDataSet6.mergeChanges();
    Saved = true;
    accept();
    return true;
}
