/*
 * Collects one set of technicians, services, parts and work-log lines and sends it to each chosen
 * bill of BillList. The caller sets Mode and BillList before showing the dialog, since the first
 * showEvent loads the empty line sets and takes the charge flag from the first chosen bill. The
 * add button fills the grid of the current tab through m_lines, using that flag for services and
 * parts. Saving checks the input once, turns the grids into one change set and posts it bill by
 * bill, gathering failures instead of stopping at them.
 */
#include "workorders/Ir_dispatch.h"

#include "DataSet.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "core/Aa_showbillinfo.h"
#include "core/BatchRows.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/Picking.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "core/Xt_myhint.h"
#include "kit/ListView.h"
#include "templates/WorkOrderLineGrids.h"
#include "workorders/WorkOrderList.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString dateTimeFormat = u"yyyy-MM-dd hh:mm:ss"_s;

QString now()
{
    return QDateTime::currentDateTime().toString(dateTimeFormat);
}
} // namespace

TForm_IR_Dispatch::TForm_IR_Dispatch(QWidget *owner)
    : QDialog(owner),
      ToolButton7(toolButton(u"新增"_s, this, u"ToolButton7"_s)),
      ToolButton8(toolButton(u"删除"_s, this, u"ToolButton8"_s)),
      ToolButton1(toolButton(u"保存"_s, this, u"ToolButton1"_s)),
      ToolButton4(toolButton(u"    退出    "_s, this, u"ToolButton4"_s)),
      BillDateTime(named(new QLineEdit(this), u"BillDateTime"_s)),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s)),
      DBGridEh6(named(new ListView(this), u"DBGridEh6"_s)),
      DBGridEh2(named(new ListView(this), u"DBGridEh2"_s)),
      DBGridEh3(named(new ListView(this), u"DBGridEh3"_s)),
      DBGridEh7(named(new ListView(this), u"DBGridEh7"_s)),
      StatusBar1(named(new QLabel(u"提示：保内维修使用配件后自动生成一张废品入库单，因此入废品仓库为必填项。"_s, this),
          u"StatusBar1"_s))
{
    setObjectName(u"Form_IR_Dispatch"_s);
    setWindowTitle(u"批量派工"_s);
    // The client area the dialog opens with is also the smallest it may be resized to.
    setMinimumSize(827, 473);
    resize(827, 473);
    for (QToolButton *button : { ToolButton7, ToolButton8, ToolButton1, ToolButton4 })
        button->setAccessibleName(button->text().trimmed());
    BillDateTime->setAccessibleName(u"派工时间"_s);
    BillDateTime->setMinimumWidth(170);
    QAction *drop = BillDateTime->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(u"BillDateTimeDrop"_s);
    drop->setToolTip(u"选择时间"_s);
    connect(drop, &QAction::triggered, this, &TForm_IR_Dispatch::pickDispatchTime);
    BillDateTime->installEventFilter(this);
    auto *label = new QLabel(u"派工时间："_s, this);
    label->setBuddy(BillDateTime);
    auto *bar = new QHBoxLayout;
    for (QWidget *control :
        std::initializer_list<QWidget *> { ToolButton7, ToolButton8, ToolButton1, ToolButton4, label, BillDateTime })
        bar->addWidget(control);
    bar->addStretch();
    PageControl1->setAccessibleName(u"派工内容"_s);
    StatusBar1->setAccessibleName(u"提示"_s);
    // The tab order is relied on elsewhere: currentGrid lists the grids in the same order,
    // ToolButton7Click tests for tabs 0, 1 and 2, and a refused save jumps to tab 2 for the parts.
    // Move a tab and all of these have to follow.
    const QList<std::pair<ListView *, QString>> tabs { { DBGridEh6, u"技术员"_s }, { DBGridEh2, u"服务项目"_s },
        { DBGridEh3, u"使用配件"_s }, { DBGridEh7, u"工作日志"_s } };
    for (const auto &[grid, caption] : tabs) {
        grid->setAccessibleName(caption);
        PageControl1->addTab(linesPage(grid, grid == DBGridEh3 ? StatusBar1 : nullptr), caption);
    }
    m_lines = new WorkOrderLineGrids(DBGridEh6, DBGridEh2, DBGridEh3, DBGridEh7, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(PageControl1, 1);
    connect(ToolButton7, &QToolButton::clicked, this, &TForm_IR_Dispatch::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TForm_IR_Dispatch::ToolButton8Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_IR_Dispatch::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    // Text that does not match the full format, an empty field included, is replaced by the
    // current time when editing ends: "2024-05-01" alone is replaced, "2024-05-01 08:30:00" stays.
    connect(BillDateTime, &QLineEdit::editingFinished, this, [this] {
        if (!QDateTime::fromString(BillDateTime->text(), dateTimeFormat).isValid())
            BillDateTime->setText(now());
    });
}

QWidget *TForm_IR_Dispatch::linesPage(ListView *grid, QLabel *note)
{
    auto *page = new QWidget(PageControl1);
    page->setAccessibleName(grid->accessibleName());
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    if (note)
        layout->addWidget(note);
    return page;
}

// With no current tab the index is -1 and value() returns a null pointer, so callers have to test
// the result.
ListView *TForm_IR_Dispatch::currentGrid() const
{
    return QList<ListView *> { DBGridEh6, DBGridEh2, DBGridEh3, DBGridEh7 }.value(PageControl1->currentIndex());
}

// Alt+Down or F4 in the dispatch time drops its picker down.
bool TForm_IR_Dispatch::eventFilter(QObject *watched, QEvent *event)
{
    // The key is consumed once the picker has run, so the line edit does not handle it as well. A
    // plain Down without Alt goes on to the base class.
    if (watched == BillDateTime && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
            pickDispatchTime();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_IR_Dispatch::pickDispatchTime()
{
    TForm_XT_DateTime_Select1 picker(this);
    picker.exec();
    // An empty choice leaves the old time standing. Setting the text from code does not emit
    // editingFinished, so the format check runs only when the field is next left or confirmed.
    if (!picker.ChosenDateTime.isEmpty())
        BillDateTime->setText(picker.ChosenDateTime);
}

// The four sets start empty, with the fields of their views.
void TForm_IR_Dispatch::openLines()
{
    // The condition key=0 is there to bring back the fields without rows. A failed fetch, or no
    // server connection, loads a blank DataSet instead, so the dialog still opens.
    const QList<WorkOrderLineGrids::LineSource> sources = m_lines->sources();
    for (const int set : { 1, 2, 0, 3 }) {
        const WorkOrderLineGrids::LineSource &source = sources.at(set);
        DataSet lines;
        try {
            if (Session().ServerProxy) {
                Session().ServerProxy->AA_GetPackData(
                    { 0, source.view, u"*"_s, source.key + u" asc"_s, 1, source.key + u"=0"_s });
                lines = Session().ServerProxy->fetchProvider();
            }
        } catch (const std::exception &) {
            lines = DataSet();
        }
        source.grid->loadUnchanged(std::move(lines));
    }
}

void TForm_IR_Dispatch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being hidden. Without this guard a
    // second show would reload the line sets over what was entered and reset the dispatch time.
    if (m_opened)
        return;
    m_opened = true;
    // The move shifts the position by the distance between the two centres, so the window is
    // centred with its frame: screen centre (960, 540), frame centre (500, 400) and position (80,
    // 150) give (540, 290).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    if (IsRestricted(u"2401902"_s))
        m_lines->lockPrices();
    openLines();
    // Column 1 of the parts grid and the note on the waste store appear for repairs only, the mode
    // in which saveRefusal may ask for that store.
    const bool repair = Mode == 1;
    DBGridEh3->setColumnHidden(1, !repair);
    StatusBar1->setVisible(repair);
    const QList<int> targets = BillList ? BillList->chosenRows() : QList<int>();
    if (targets.isEmpty())
        return;
    // The first chosen bill decides for the whole batch; the types of the others are not read. If
    // no bill is chosen the flag stays 0.
    m_chargeFlag = BillList->rowText(targets.first(), u"billtype"_s).toInt();
    BillDateTime->setText(now());
    BillDateTime->setFocus();
    BillDateTime->setCursorPosition(0);
}

// The charge class of new lines: the first bill's type; of a repair, 售前 counts as 保内 and 免费 as class 2.
int TForm_IR_Dispatch::chargeClass()
{
    // The translation may run only once, as its result is itself an input: type 3 becomes 2, and a
    // second pass would turn that 2 into 1. Types 0 and 1 pass unchanged, and in mode 0 nothing is
    // translated.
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
    // Tabs 0 and 3 both pick staff, so the tab read at the start goes along to tell addStaff which
    // grid receives them. No result from the picker adds nothing.
    if (const std::optional<QList<PickedStaff>> staff = pickStaff(this, 1))
        addStaff(tab, *staff);
}

void TForm_IR_Dispatch::addStaff(int tab, const QList<PickedStaff> &staff)
{
    if (tab == 0)
        m_lines->addTechnicians(staff);
    else
        m_lines->addWorkLog(staff);
}

void TForm_IR_Dispatch::pickServices()
{
    const std::optional<PickedRows> services = pick(PickerKind::Services, this);
    if (!services)
        return;
    // The class picks the price: 0 takes customeramt, 1 takes provideramt, any other is free. A
    // repair of type 3 has class 2, so its services come in at 0.
    const int chargeFlag = chargeClass();
    for (const QVariantMap &service : *services) {
        const QString amount = chargeFlag == 0 ? service.value(u"customeramt"_s).toString()
            : chargeFlag == 1                  ? service.value(u"provideramt"_s).toString()
                                               : u"0"_s;
        addService(service.value(u"serviceid"_s).toInt(), service.value(u"tablecode"_s).toString(),
            service.value(u"name"_s).toString(), amount);
    }
}

void TForm_IR_Dispatch::addService(int serviceId, const QString &code, const QString &name, const QString &amount)
{
    // An amount that cannot be parsed counts as zero rather than refusing the line.
    m_lines->addService(serviceId, code, name, chargeClass(), Money::parse(amount).value_or(Money()));
}

void TForm_IR_Dispatch::pickParts()
{
    const int flag = chargeClass();
    const PickerOptions options { .priceName = flag == 0 ? u"参考售价"_s : flag == 1 ? u"安装保内价"_s : QString() };
    for (const QVariantMap &line : pick(PickerKind::Goods, this, options).value_or(PickedRows()))
        addPart(line);
}

// A new part is priced for the customer; for the maker only on an installation (a repair's maker pays no part).
void TForm_IR_Dispatch::addPart(const QVariantMap &line)
{
    const int flag = chargeClass();
    // Class 1 keeps the picked price in mode 0 and gets zero in mode 1; class 2 gets zero in both.
    const bool priced = flag == 0 || (flag == 1 && Mode == 0);
    m_lines->addPart(line, flag, priced ? amountOf(line.value(u"price"_s)) : Money());
}

void TForm_IR_Dispatch::EditButtonClick(ListView *grid, int sourceRow, int column)
{
    m_lines->cellButton(grid, sourceRow, column);
}

void TForm_IR_Dispatch::ToolButton8Click()
{
    ListView *grid = currentGrid();
    // The source row is used, not the row on screen, because deletion works on the model behind
    // the sorted grid. With no current row the method returns before asking.
    const int row = grid ? grid->currentSourceRow() : -1;
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    grid->rows()->deleteLoggedRow(row);
}

// Checks run in the order time, technicians, parts, and the first failure is returned; an empty
// string means the save may go on. The value in partRow matters only for a parts refusal, where it
// is the model row of the faulty part.
QString TForm_IR_Dispatch::saveRefusal(int *partRow) const
{
    if (BillDateTime->text().isEmpty())
        return u"派工时间不能为空，请填写！"_s;
    if (DBGridEh6->rows()->rowCount() == 0)
        return u"技术员不能为空，请新增！"_s;
    const DataSetModel *parts = DBGridEh3->rows();
    for (int row = 0; row < parts->rowCount(); ++row) {
        *partRow = row;
        if (parts->value(row, u"goodstoreid"_s).toInt() == 0)
            return u"使用配件中出良品仓库不能为空，请添加！"_s;
        // A waste store is required only for class 1 parts of a repair. A missing or non-numeric
        // store id converts to 0 and so counts as not chosen.
        if (Mode == 1 && parts->value(row, u"chargeflag"_s).toInt() == 1
            && parts->value(row, u"wastestoreid"_s).toInt() == 0)
            return u"使用配件中入废品仓库不能为空，请添加！"_s;
    }
    return {};
}

DetailChangeSet TForm_IR_Dispatch::detailRows() const
{
    DetailChangeSet details;
    for (const WorkOrderLineGrids::LineSource &source : m_lines->sources())
        details.tables.append(CollectDeltaSql(source.grid->rows()->dataSet(), source.key));
    return details;
}

// A dispatch time that is no date-time fails every bill.
QString TForm_IR_Dispatch::dispatchOne(int sourceRow, const DetailChangeSet &details, const QString &startDate)
{
    const QString code = BillList->rowText(sourceRow, u"billcode"_s);
    try {
        // The exception is caught below, so an empty date becomes this bill's failure line and the
        // walk goes on to the next bill.
        if (startDate.isEmpty())
            throw std::invalid_argument("dispatch time");
        WorkOrderMaster master;
        master.kind = Mode;
        master.headAction = 2;
        master.operation = 0;
        master.billId = BillList->billId(sourceRow);
        master.entryCount = 1;
        master.sets = 4;
        master.operatorId = Session().CurrentStaffId;
        // The date goes between quotes as it stands, so startDate has to be the text
        // ToolButton1Click formats from a parsed date-time, not the raw field.
        master.entries = { { QString(), u"startdate='"_s + startDate + u'\'' } };
        const WorkOrderSaveReply reply = Session().ServerProxy->IR_EditBill(master, details);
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
    int partRow = -1;
    if (const QString refusal = saveRefusal(&partRow); !refusal.isEmpty()) {
        MessageBoxes::information(this, refusal);
        if (refusal.startsWith(u"使用配件"_s)) {
            PageControl1->setCurrentIndex(2);
            // The refused row is counted in the model, while the grid selects by sorted position:
            // model row 0 may be shown third, which makes it view row 2.
            DBGridEh3->setCurrentRow(DBGridEh3->sorter()->mapFromSource(DBGridEh3->rows()->index(partRow, 0)).row());
            DBGridEh3->setFocus();
        } else if (BillDateTime->text().isEmpty()) {
            BillDateTime->setFocus();
        }
        return;
    }
    const QDateTime start = QDateTime::fromString(BillDateTime->text(), dateTimeFormat);
    const QString startDate = start.isValid() ? start.toString(dateTimeFormat) : QString();
    // Built once before the walk, so each bill receives the same lines.
    const DetailChangeSet details = detailRows();
    CreateSharedWindows();
    Form_Importprocess->start(int(targets.size()));
    QString failures;
    for (const int sourceRow : targets) {
        // A success returns an empty string, so only failed bills add to the report.
        failures += dispatchOne(sourceRow, details, startDate);
        Form_Importprocess->step();
    }
    Form_Importprocess->hide();
    showBatchFailures(this, failures);
    Saved = true;
    accept();
}
