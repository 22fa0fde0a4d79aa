#include "workorders/Ir_dispatch.h"

#include "DataSet.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "basedata/Aa_service_select1.h"
#include "core/Aa_showbillinfo.h"
#include "core/BatchRows.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/ServerMethodsClient.h"
#include "core/StaffPicking.h"
#include "core/Xt_myhint.h"
#include "goods/Aa_goods_select1.h"
#include "kit/ListView.h"
#include "staff/Aa_staff_select.h"
#include "stores/Aa_store_select2.h"
#include "templates/WorkflowList.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
using FieldType = DataSet::FieldType;
using Editor = ListColumn::Editor;

const QString dateTimeFormat = u"yyyy-MM-dd hh:mm:ss"_s;

// An empty set of detail lines with these fields (the line's key first).
DataSet lineFields(const QList<std::pair<const char16_t *, FieldType>> &fields)
{
    DataSet lines;
    for (const auto &[name, type] : fields)
        lines.addField(QStringView(name).toString(), type);
    return lines;
}

ListView *linesGrid(
    QWidget *parent, const QString &name, const QString &caption, const QList<ListColumn> &columns, DataSet fields)
{
    auto *grid = named(new ListView(parent), name);
    grid->setAccessibleName(caption);
    grid->setColumns(columns);
    grid->loadUnchanged(std::move(fields));
    return grid;
}

QString chargeWord(int chargeClass)
{
    return chargeClass == 0 ? u"保外"_s : chargeClass == 1 ? u"保内"_s : u"免费"_s;
}

Money amountAt(const ListView *list, int row, const QString &field)
{
    return amountOf(list->rows()->value(row, field));
}

// Whether a set of lines holds a row whose field is the value.
bool holds(const ListView *list, const QString &field, int value)
{
    for (int row = 0; row < list->rows()->rowCount(); ++row) {
        if (list->rows()->value(row, field).toInt() == value)
            return true;
    }
    return false;
}
} // namespace

TForm_IR_Dispatch::TForm_IR_Dispatch(QWidget *owner)
    : QDialog(owner),
      ToolButton7(toolButton(u"新增"_s, this, u"ToolButton7"_s)),
      ToolButton8(toolButton(u"删除"_s, this, u"ToolButton8"_s)),
      ToolButton1(toolButton(u"保存"_s, this, u"ToolButton1"_s)),
      ToolButton4(toolButton(u"    退出    "_s, this, u"ToolButton4"_s)),
      BillDateTime(named(new QLineEdit(this), u"BillDateTime"_s)),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s))
{
    setObjectName(u"Form_IR_Dispatch"_s);
    setWindowTitle(u"批量派工"_s);
    setMinimumSize(835, 500);
    for (QToolButton *button : { ToolButton7, ToolButton8, ToolButton1, ToolButton4 })
        button->setAccessibleName(button->text().trimmed());
    BillDateTime->setAccessibleName(u"派工时间"_s);
    auto *label = new QLabel(u"派工时间："_s, this);
    label->setBuddy(BillDateTime);
    auto *bar = new QHBoxLayout;
    for (QWidget *control :
        std::initializer_list<QWidget *> { ToolButton7, ToolButton8, ToolButton1, ToolButton4, label, BillDateTime })
        bar->addWidget(control);
    bar->addStretch();
    PageControl1->setAccessibleName(u"派工内容"_s);
    buildGrids();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(PageControl1, 1);
    connect(ToolButton7, &QToolButton::clicked, this, &TForm_IR_Dispatch::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TForm_IR_Dispatch::ToolButton8Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_IR_Dispatch::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    connect(BillDateTime, &QLineEdit::editingFinished, this, [this] {
        if (!QDateTime::fromString(BillDateTime->text(), dateTimeFormat).isValid())
            BillDateTime->setText(QDateTime::currentDateTime().toString(dateTimeFormat));
    });
}

void TForm_IR_Dispatch::buildGrids()
{
    const auto number = [](const QString &title, const QString &field, int width) {
        return ListColumn::number(title, field, width, true);
    };
    DBGridEh6 = linesGrid(PageControl1, u"DBGridEh6"_s, u"技术员"_s,
        { { u"工号"_s, u"by_tablecode"_s, 100 }, { u"技术员"_s, u"by_technician"_s, 120 } },
        lineFields({ { u"techniciandetailid", FieldType::Int }, { u"technicianid", FieldType::Int },
            { u"by_tablecode", FieldType::Text }, { u"by_technician", FieldType::Text } }));
    DBGridEh2 = linesGrid(PageControl1, u"DBGridEh2"_s, u"服务项目"_s,
        { { u"编号"_s, u"by_serviceno"_s, 100 }, { u"名称"_s, u"by_servicename"_s, 160 },
            { u"结算方式"_s, u"by_chargeflag"_s, 55 }, number(u"原服务费"_s, u"oldamt"_s, 80),
            number(u"折扣"_s, u"disc"_s, 45), number(u"现服务费"_s, u"newamt"_s, 80),
            ListColumn::edited(u"备注"_s, u"remark"_s, 150, Editor::Text) },
        lineFields({ { u"servicedetailid", FieldType::Int }, { u"serviceid", FieldType::Int },
            { u"oldamt", FieldType::Decimal }, { u"disc", FieldType::Decimal }, { u"newamt", FieldType::Decimal },
            { u"remark", FieldType::Text }, { u"chargeflag", FieldType::Int }, { u"by_chargeflag", FieldType::Text },
            { u"by_serviceno", FieldType::Text }, { u"by_servicename", FieldType::Text } }));
    DBGridEh3 = linesGrid(PageControl1, u"DBGridEh3"_s, u"使用配件"_s,
        { { u"出良品仓库"_s, u"by_goodstore"_s, 100 }, { u"入废品仓库"_s, u"by_wastestore"_s, 100 },
            { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
            { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
            { u"结算方式"_s, u"by_chargeflag"_s, 55 }, number(u"数量"_s, u"qty"_s, 55),
            number(u"原始单价"_s, u"oldprice"_s, 60), number(u"折扣"_s, u"disc"_s, 45),
            number(u"业务单价"_s, u"newprice"_s, 60), { u"金额"_s, u"amt"_s, 80, Qt::AlignRight },
            ListColumn::edited(u"备注"_s, u"remark"_s, 150, Editor::Text) },
        lineFields({ { u"goodsdetailid", FieldType::Int }, { u"goodstoreid", FieldType::Int },
            { u"goodsid", FieldType::Int }, { u"qty", FieldType::Decimal }, { u"oldprice", FieldType::Decimal },
            { u"disc", FieldType::Decimal }, { u"newprice", FieldType::Decimal }, { u"amt", FieldType::Decimal },
            { u"remark", FieldType::Text }, { u"costprice", FieldType::Decimal }, { u"chargeflag", FieldType::Int },
            { u"wastestoreid", FieldType::Int }, { u"by_chargeflag", FieldType::Text },
            { u"by_goodstore", FieldType::Text }, { u"by_goodsno", FieldType::Text },
            { u"by_goodsname", FieldType::Text }, { u"by_goodsmodal", FieldType::Text },
            { u"by_goodsunit", FieldType::Text }, { u"by_wastestore", FieldType::Text } }));
    DBGridEh7 = linesGrid(PageControl1, u"DBGridEh7"_s, u"工作日志"_s,
        { { u"工号"_s, u"by_tablecode"_s, 100 }, { u"技术员"_s, u"by_technician"_s, 100 },
            { u"工作日期"_s, u"billdate"_s, 85 }, ListColumn::edited(u"工作内容"_s, u"content"_s, 150, Editor::Text),
            ListColumn::edited(u"备注"_s, u"remark"_s, 150, Editor::Text) },
        lineFields({ { u"worklogdetailid", FieldType::Int }, { u"billdate", FieldType::Text },
            { u"staffid", FieldType::Int }, { u"content", FieldType::Text }, { u"remark", FieldType::Text },
            { u"by_technician", FieldType::Text }, { u"by_tablecode", FieldType::Text } }));
    for (ListView *grid : { DBGridEh6, DBGridEh2, DBGridEh3, DBGridEh7 })
        PageControl1->addTab(grid, grid->accessibleName());
    for (ListView *grid : { DBGridEh2, DBGridEh3 }) {
        connect(grid->rows(), &DataSetModel::cellEdited, this,
            [this, grid](int row, int column) { keepInStep(grid, row, column); });
    }
    connect(DBGridEh3, &ListView::cellDoubleClicked, this, [this](int, int column) {
        if (column != 1 || DBGridEh3->currentSourceRow() < 0)
            return;
        TForm_AA_Store_Select2 stores(this);
        stores.StoreKind = 1;
        stores.exec();
        if (stores.Chosen == 1)
            setWasteStore(stores.StoreId, stores.StoreName);
    });
}

// The charged value follows the base value and the discount; a typed charged value gives the discount (four
// decimals; 0 without a base value). A part's amount is its price times its quantity.
void TForm_IR_Dispatch::keepInStep(ListView *list, int row, int column)
{
    const bool parts = list == DBGridEh3;
    const QString base = parts ? u"oldprice"_s : u"oldamt"_s;
    const QString charged = parts ? u"newprice"_s : u"newamt"_s;
    const QString edited = list->rows()->columnDeclarations().value(column).field;
    DataSetModel *rows = list->rows();
    if (edited == base || edited == u"disc"_s) {
        rows->storeEdit(row, charged, QVariant::fromValue(amountAt(list, row, base) * amountAt(list, row, u"disc"_s)));
    } else if (edited == charged) {
        const std::optional<Money> disc = amountAt(list, row, charged).dividedBy(amountAt(list, row, base));
        rows->storeEdit(row, u"disc"_s, QVariant::fromValue(disc.value_or(Money())));
    }
    if (parts)
        rows->storeEdit(
            row, u"amt"_s, QVariant::fromValue(amountAt(list, row, u"newprice"_s) * amountAt(list, row, u"qty"_s)));
}

void TForm_IR_Dispatch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QList<int> targets = BillList ? BillList->chosenRows() : QList<int>();
    if (targets.isEmpty() || !BillDateTime->text().isEmpty())
        return;
    m_chargeFlag = BillList->rowText(targets.first(), u"billtype"_s).toInt();
    BillDateTime->setText(QDateTime::currentDateTime().toString(dateTimeFormat));
    BillDateTime->setFocus();
    BillDateTime->setCursorPosition(0);
}

// The charge class of new lines: the first bill's type; of a repair, 售前 counts as 保内 and 免费 as class 2.
int TForm_IR_Dispatch::chargeClass()
{
    if (Mode == 1 && !m_classTranslated) {
        m_classTranslated = true;
        m_chargeFlag = m_chargeFlag == 2 ? 1 : m_chargeFlag == 3 ? 2 : m_chargeFlag;
    }
    return m_chargeFlag;
}

void TForm_IR_Dispatch::ToolButton7Click()
{
    const int tab = PageControl1->currentIndex();
    if (tab == 1)
        return pickServices();
    if (tab == 2)
        return pickParts();
    if (const std::optional<QList<PickedStaff>> staff = pickStaffOfRole(this, 1))
        addStaff(tab, *staff);
}

void TForm_IR_Dispatch::addStaff(int tab, const QList<PickedStaff> &staff)
{
    ListView *grid = tab == 0 ? DBGridEh6 : DBGridEh7;
    const QString key = tab == 0 ? u"technicianid"_s : u"staffid"_s;
    for (const PickedStaff &member : staff) {
        if (holds(grid, key, member.id))
            continue;
        QVariantMap line { { key, member.id }, { u"by_tablecode"_s, member.code },
            { u"by_technician"_s, member.name } };
        if (tab != 0)
            line.insert(u"billdate"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s));
        grid->appendLogged(line);
    }
}

void TForm_IR_Dispatch::pickServices()
{
    TForm_AA_Service_Select1 picker(this);
    if (picker.exec() != 1)
        return;
    const int chargeFlag = chargeClass();
    for (const int row : picker.chosenRows()) {
        const QString amount = chargeFlag == 0 ? picker.rowValue(row, u"customeramt"_s).toString()
            : chargeFlag == 1                  ? picker.rowValue(row, u"provideramt"_s).toString()
                                               : u"0"_s;
        addService(picker.rowValue(row, u"serviceid"_s).toInt(), picker.rowValue(row, u"tablecode"_s).toString(),
            picker.rowValue(row, u"name"_s).toString(), amount);
    }
}

void TForm_IR_Dispatch::addService(int serviceId, const QString &code, const QString &name, const QString &amount)
{
    if (holds(DBGridEh2, u"serviceid"_s, serviceId))
        return;
    const int flag = chargeClass();
    const Money base = Money::parse(amount).value_or(Money());
    DBGridEh2->appendLogged({ { u"serviceid"_s, serviceId }, { u"by_serviceno"_s, code }, { u"by_servicename"_s, name },
        { u"chargeflag"_s, flag }, { u"by_chargeflag"_s, chargeWord(flag) }, { u"oldamt"_s, QVariant::fromValue(base) },
        { u"disc"_s, QVariant::fromValue(Money::fromInt(1)) }, { u"newamt"_s, QVariant::fromValue(base) } });
}

void TForm_IR_Dispatch::pickParts()
{
    const int flag = chargeClass();
    TForm_AA_Goods_Select1 picker(this);
    picker.PriceName = flag == 0 ? u"参考售价"_s : flag == 1 ? u"安装保内价"_s : QString();
    if (picker.exec() != 1)
        return;
    const DataSet &lines = picker.ClientDataSet2();
    for (int row = 0; row < lines.rowCount(); ++row) {
        QVariantMap line;
        for (const QString &field : { u"goodsid"_s, u"storeid"_s, u"store"_s, u"tablecode"_s, u"name"_s,
                 u"goodsmodal"_s, u"goodsunit"_s, u"qty"_s, u"price"_s })
            line.insert(field, lines.value(row, field));
        addPart(line);
    }
}

void TForm_IR_Dispatch::addPart(const QVariantMap &line)
{
    const int goodsId = line.value(u"goodsid"_s).toInt();
    const Money qty = amountOf(line.value(u"qty"_s));
    DataSetModel *rows = DBGridEh3->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->value(row, u"goodsid"_s).toInt() == goodsId) {
            rows->storeEdit(row, u"qty"_s, QVariant::fromValue(amountAt(DBGridEh3, row, u"qty"_s) + qty));
            keepInStep(DBGridEh3, row, -1);
            return;
        }
    }
    const int flag = chargeClass();
    const bool priced = flag == 0 || (flag == 1 && Mode == 0);
    const Money price = priced ? amountOf(line.value(u"price"_s)) : Money();
    DBGridEh3->appendLogged({ { u"goodsid"_s, goodsId }, { u"goodstoreid"_s, line.value(u"storeid"_s) },
        { u"by_goodstore"_s, line.value(u"store"_s) }, { u"by_goodsno"_s, line.value(u"tablecode"_s) },
        { u"by_goodsname"_s, line.value(u"name"_s) }, { u"by_goodsmodal"_s, line.value(u"goodsmodal"_s) },
        { u"by_goodsunit"_s, line.value(u"goodsunit"_s) }, { u"chargeflag"_s, flag },
        { u"by_chargeflag"_s, chargeWord(flag) }, { u"qty"_s, QVariant::fromValue(qty) },
        { u"oldprice"_s, QVariant::fromValue(price) }, { u"disc"_s, QVariant::fromValue(Money::fromInt(1)) },
        { u"newprice"_s, QVariant::fromValue(price) }, { u"amt"_s, QVariant::fromValue(price * qty) },
        { u"costprice"_s, QVariant::fromValue(Money()) } });
}

void TForm_IR_Dispatch::setWasteStore(int storeId, const QString &name)
{
    const int row = DBGridEh3->currentSourceRow();
    if (row < 0)
        return;
    DBGridEh3->rows()->storeEdit(row, u"wastestoreid"_s, storeId);
    DBGridEh3->rows()->storeEdit(row, u"by_wastestore"_s, name);
}

void TForm_IR_Dispatch::ToolButton8Click()
{
    auto *grid = static_cast<ListView *>(PageControl1->currentWidget());
    const int row = grid->currentSourceRow();
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    grid->rows()->deleteLoggedRow(row);
}

QString TForm_IR_Dispatch::saveRefusal() const
{
    if (BillDateTime->text().isEmpty())
        return u"派工时间不能为空，请填写！"_s;
    if (DBGridEh6->rows()->rowCount() == 0)
        return u"技术员不能为空，请新增！"_s;
    for (int row = 0; row < DBGridEh3->rows()->rowCount(); ++row) {
        const DataSetModel *parts = DBGridEh3->rows();
        if (parts->value(row, u"goodstoreid"_s).toInt() == 0)
            return u"使用配件中出良品仓库不能为空，请添加！"_s;
        if (Mode == 1 && parts->value(row, u"chargeflag"_s).toInt() == 1
            && parts->value(row, u"wastestoreid"_s).toInt() == 0)
            return u"使用配件中入废品仓库不能为空，请添加！"_s;
    }
    return {};
}

DetailChangeSet TForm_IR_Dispatch::detailRows() const
{
    DetailChangeSet details;
    const QList<std::pair<ListView *, QString>> sets { { DBGridEh6, u"techniciandetailid"_s },
        { DBGridEh2, u"servicedetailid"_s }, { DBGridEh3, u"goodsdetailid"_s }, { DBGridEh7, u"worklogdetailid"_s } };
    for (const auto &[grid, key] : sets)
        details.tables.append(CollectDeltaSql(grid->rows()->dataSet(), key));
    return details;
}

QString TForm_IR_Dispatch::dispatchOne(int sourceRow, const DetailChangeSet &details, const QString &startDate)
{
    const QString code = BillList->rowText(sourceRow, u"billcode"_s);
    try {
        WorkOrderMaster master;
        master.kind = Mode;
        master.headAction = 2;
        master.operation = 0;
        master.billId = BillList->billId(sourceRow);
        master.entryCount = 1;
        master.sets = 4;
        master.operatorId = Session().CurrentStaffId;
        master.entries = { { QString(), u"startdate='"_s + startDate + u'\'' } };
        const Reply reply = Session().ServerProxy->IR_EditBill(master, details);
        return reply.succeeded() ? QString() : TForm_AA_ShowBillInfo::FailureLine(code, reply.message);
    } catch (const std::exception &) {
        return TForm_AA_ShowBillInfo::FailureLine(code, u"派工失败！"_s);
    }
}

void TForm_IR_Dispatch::ToolButton1Click()
{
    const QList<int> targets = BillList ? BillList->chosenRows() : QList<int>();
    if (targets.isEmpty() || !Session().ServerProxy)
        return;
    if (const QString refusal = saveRefusal(); !refusal.isEmpty()) {
        MessageBoxes::information(this, refusal);
        if (refusal.startsWith(u"使用配件"_s))
            PageControl1->setCurrentWidget(DBGridEh3);
        return;
    }
    const QDateTime start = QDateTime::fromString(BillDateTime->text(), dateTimeFormat);
    const QString startDate = (start.isValid() ? start : QDateTime::currentDateTime()).toString(dateTimeFormat);
    const DetailChangeSet details = detailRows();
    CreateSharedWindows();
    Form_Importprocess->start(int(targets.size()));
    QString failures;
    for (const int sourceRow : targets) {
        failures += dispatchOne(sourceRow, details, startDate);
        Form_Importprocess->step();
    }
    Form_Importprocess->hide();
    showBatchFailures(this, failures);
    Saved = true;
    accept();
}
