/*
 * Runs the window for one incoming call: it finds the customer by phone number, shows record and
 * history, and passes the caller on or closes the call log row. Showing the window starts
 * LoadCallerInfo, which resets the match and leads through LoadCallerCustomer to showCustomer and
 * LoadCallerHistory. MatchedCustomerId links these steps and must be set before a history page is
 * loaded. Only the current tab is queried; another tab loads when it is selected. The hand-over
 * methods fill a shared record first and then open the target form, which is not given the data as
 * arguments.
 */
#include "Oa_telreg.h"

#include "CallTypeBox.h"
#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "PhoneCity.h"
#include "core/CallerHandover.h"
#include "core/ClientRequests.h"
#include "core/Picking.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "templates/CustomerHistoryPages.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The 24 rows of 客户资料: caption and field of v_aa_customerlist.
const QList<std::pair<QString, QString>> &customerFields()
{
    // The captions double as lookup keys: customerValue finds a value by its caption, so one
    // renamed here must also be renamed where HandOverCall and BitBtn5Click ask for it.
    static const QList<std::pair<QString, QString>> fields { { u"客户名称"_s, u"name"_s },
        { u"助记码"_s, u"namecode"_s }, { u"客户编号"_s, u"tablecode"_s }, { u"客户类别"_s, u"by_customertype"_s },
        { u"业务员"_s, u"by_salesman"_s }, { u"所属区域"_s, u"by_area"_s }, { u"联系人"_s, u"linkman"_s },
        { u"出生日期"_s, u"birthday"_s }, { u"联系电话"_s, u"phone"_s }, { u"地址"_s, u"adr"_s },
        { u"邮编"_s, u"zip"_s }, { u"Email"_s, u"e_mail"_s }, { u"QQ"_s, u"QQ"_s }, { u"信用金额"_s, u"creditamt"_s },
        { u"信用天数"_s, u"creditdays"_s }, { u"应收款"_s, u"ar"_s }, { u"应付款"_s, u"ap"_s },
        { u"往来余款"_s, u"balance"_s }, { u"备注"_s, u"remark"_s }, { u"自定义1"_s, u"userdef1"_s },
        { u"自定义2"_s, u"userdef2"_s }, { u"自定义3"_s, u"userdef3"_s }, { u"自定义4"_s, u"userdef4"_s },
        { u"自定义5"_s, u"userdef5"_s } };
    return fields;
}

ListColumn column(const QString &title, const QString &field, int width)
{
    return { title, field, width, Qt::AlignLeft };
}

// 来电记录: the number's earlier calls.
const CustomerHistoryPage &callsPage()
{
    static const CustomerHistoryPage page { u"来电记录"_s, u"DBGridEh2"_s, u"v_oa_teldetail"_s, u"teldetailid"_s,
        { column(u"状态"_s, u"by_billstate"_s, 60), column(u"线路"_s, u"by_tellineno"_s, 50),
            column(u"方向"_s, u"by_billtype"_s, 50), column(u"时间"_s, u"billdate"_s, 125),
            column(u"号码"_s, u"telno"_s, 100), column(u"客户名称"_s, u"customer"_s, 120),
            column(u"联系人"_s, u"linkman"_s, 80), column(u"来电类别"_s, u"by_teltype"_s, 80),
            column(u"操作员"_s, u"by_op"_s, 80), column(u"录音文件"_s, u"recordfile"_s, 150),
            column(u"处理摘要"_s, u"remark"_s, 150) },
        std::nullopt };
    return page;
}

// The page of PageControl1 (CallsPage to TasksPage).
const CustomerHistoryPage &historyPage(int page)
{
    // OrdersPage is 2 and maps to index 0, TasksPage is 7 and maps to index 5, so
    // customerHistoryPages() needs at least six entries in the order of the enum.
    return page == TForm_OA_TelReg::CallsPage ? callsPage() : customerHistoryPages().at(page - 2);
}

// The editor's right of a work order (0 dispatch, 200 settlement) follows from its state.
int editorMode(int billState)
{
    return billState == 0 ? 0 : 200;
}

// Only the digits of a number go into a condition.
QString digitsOf(const QString &number)
{
    QString digits;
    for (const QChar c : number) {
        // isDigit also accepts digits of other scripts, such as full-width ones; the limit of 128
        // keeps 0 to 9 alone. "010-55" becomes "01055".
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    }
    return digits;
}
} // namespace

TForm_OA_TelReg::TForm_OA_TelReg(const QString &number, int telDetailId, QWidget *owner)
    : QDialog(owner,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint),
      Edit1(named(new QLineEdit(number, this), u"Edit1"_s)),
      Label4(named(new QLabel(u"--"_s, this), u"Label4"_s)),
      SpeedButton1(toolButton(u"此号码有1条客户信息"_s, this, u"SpeedButton1"_s)),
      ComboBox2(named(new CallTypeBox(this), u"ComboBox2"_s)),
      Memo1(named(new QPlainTextEdit(this), u"Memo1"_s)),
      BitBtn3(plainButton(u"转入销售订单"_s, this, u"BitBtn3"_s)),
      BitBtn2(plainButton(u"转入安装登记"_s, this, u"BitBtn2"_s)),
      BitBtn1(plainButton(u"转入维修登记"_s, this, u"BitBtn1"_s)),
      BitBtn4(plainButton(u"转入事务登记"_s, this, u"BitBtn4"_s)),
      BitBtn5(plainButton(u"确认处理来电"_s, this, u"BitBtn5"_s)),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s)),
      ValueListEditor1(named(new ListView(PageControl1), u"ValueListEditor1"_s)),
      TelDetailId(telDetailId)
{
    setObjectName(u"Form_OA_TelReg"_s);
    setWindowTitle(u"来电受理"_s);
    // Closing destroys the window, so it has to be created with new and no pointer to it may be
    // used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    Edit1->setReadOnly(true);
    Edit1->setStyleSheet(u"background-color: #f0f0f0"_s);
    Edit1->setAccessibleName(u"来电号码"_s);
    Label4->setAccessibleName(u"来电城市"_s);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setStyleSheet(u"color: green"_s);
    SpeedButton1->setAccessibleName(u"选择客户"_s);
    ComboBox2->setAccessibleName(u"来电类别"_s);
    Memo1->setAccessibleName(u"处理摘要"_s);
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moveFocusOnEnter(ComboBox2, Memo1);
    PageControl1->setAccessibleName(u"来电信息"_s);
    ValueListEditor1->setAccessibleName(u"客户资料"_s);
    ValueListEditor1->setColumns({ column(u"项目"_s, u"caption"_s, 80), column(u"内容"_s, u"value"_s, 600) });
    PageControl1->addTab(ValueListEditor1, u"客户资料"_s);
    // Lists are appended in enum order, which historyGrid relies on. Tab indexes must equal the
    // enum values too, because currentChanged hands its index straight to LoadCallerHistory.
    for (int page = CallsPage; page <= TasksPage; ++page) {
        ListView *list = addHistoryPage(PageControl1, historyPage(page));
        // Rows with an even record number are pink.
        list->setRowColour(
            [](int viewRow, int) { return viewRow % 2 == 1 ? QVariant(QColor(255, 240, 244)) : QVariant(); });
        // The selected row is blue with white text.
        QPalette palette = list->palette();
        palette.setColor(QPalette::Highlight, QColor(49, 106, 197));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        list->setPalette(palette);
        m_grids.append(list);
    }
    // Double-clicking opens the bill on the pages from orders to repairs; the calls and tasks
    // pages get no such connection.
    for (int page = OrdersPage; page <= RepairsPage; ++page)
        connect(historyGrid(page), &QAbstractItemView::doubleClicked, this, [this, page] { showHistoryBill(page); });
    buildHistoryMenu(InstallsPage, { u"N3"_s, u"N1"_s, u"N5"_s });
    buildHistoryMenu(RepairsPage, { u"MenuItem1"_s, u"MenuItem3"_s, u"MenuItem5"_s });
    // Fills the customer page with its captions and empty values, so that the rows exist before
    // the first query and also when that query fails.
    showCustomer(nullptr);

    auto *head = new QGridLayout;
    auto *numberLabel = new QLabel(u"来电号码："_s, this);
    numberLabel->setBuddy(Edit1);
    auto *typeLabel = new QLabel(u"来电类别："_s, this);
    typeLabel->setBuddy(ComboBox2);
    auto *summaryLabel = new QLabel(u"处理摘要："_s, this);
    summaryLabel->setBuddy(Memo1);
    head->addWidget(numberLabel, 0, 0);
    head->addWidget(Edit1, 0, 1);
    head->addWidget(SpeedButton1, 0, 2);
    head->addWidget(Label4, 1, 1, 1, 2);
    head->addWidget(typeLabel, 0, 3);
    head->addWidget(ComboBox2, 0, 4);
    head->addWidget(summaryLabel, 1, 3, Qt::AlignTop);
    // The memo covers grid rows 1 to 4 beside the shorter left column, which gives it height
    // without stretching the number and city.
    head->addWidget(Memo1, 1, 4, 4, 1);
    head->setColumnStretch(4, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : { BitBtn3, BitBtn2, BitBtn1, BitBtn4, BitBtn5 })
        buttons->addWidget(button);
    auto *top = new QHBoxLayout;
    top->addLayout(head, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    // The order starts at the call type because the number is read-only and filled in already.
    chainTabOrder({ ComboBox2, Memo1, BitBtn3, BitBtn2, BitBtn1, BitBtn4, BitBtn5, SpeedButton1, PageControl1 });
    resize(827, 466);

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_OA_TelReg::SpeedButton1Click);
    // The kinds 0 to 3 follow the buttons from top to bottom, not the numbers in their names.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { handOver(0); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { handOver(1); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { handOver(2); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { handOver(3); });
    connect(BitBtn5, &QPushButton::clicked, this, &TForm_OA_TelReg::BitBtn5Click);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // While the window is hidden no page is loaded; showEvent loads the current one through
        // LoadCallerInfo.
        if (isVisible())
            LoadCallerHistory(page);
    });
}

// Needs exactly the three object names in menu order: details, edit, transfer. They are read by
// position, so a shorter list breaks the at() calls.
void TForm_OA_TelReg::buildHistoryMenu(int page, const QStringList &names)
{
    ListView *list = historyGrid(page);
    list->setToolTip(u"单击右键操作"_s);
    // With this policy Qt builds the context menu from the list's own actions, in the order in
    // which they are added below.
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto item = [&](const QString &caption, const QString &name, void (TForm_OA_TelReg::*run)(int)) {
        auto *action = named(new QAction(caption, list), name);
        // The method pointer and page are captured by value, since the action fires long after
        // this method has returned.
        connect(action, &QAction::triggered, this, [this, run, page] { (this->*run)(page); });
        list->addAction(action);
    };
    const auto separator = [list] {
        auto *line = new QAction(list);
        line->setSeparator(true);
        list->addAction(line);
    };
    item(u"单据明细"_s, names.at(0), &TForm_OA_TelReg::showHistoryBill);
    separator();
    item(u"修改单据"_s, names.at(1), &TForm_OA_TelReg::editHistoryBill);
    separator();
    item(u"转入安装登记"_s, names.at(2), &TForm_OA_TelReg::transferHistoryBill);
}

ListView *TForm_OA_TelReg::historyGrid(int page) const
{
    // CallsPage is 1 and sits at index 0. For a page outside the range, such as CustomerPage,
    // value() gives a null pointer instead of failing.
    return m_grids.value(page - CallsPage);
}

QString TForm_OA_TelReg::customerValue(const QString &caption) const
{
    const DataSetModel *rows = ValueListEditor1->rows();
    // The first row with the caption wins. An unknown caption and an empty field both give an
    // empty string, so callers cannot tell them apart.
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->value(row, u"caption"_s).toString() == caption)
            return rows->value(row, u"value"_s).toString();
    }
    return {};
}

void TForm_OA_TelReg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // HandOverCall minimises the window. Restoring it can bring a spontaneous show event, and
    // running the lookup again would replace a customer picked by hand and reset the call type.
    if (event->spontaneous())
        return;
    LoadCallerInfo(Edit1->text());
    ComboBox2->reset();
}

void TForm_OA_TelReg::LoadCallerInfo(const QString &number)
{
    // Cleared first because a failed query returns early in LoadCallerCustomer; an id from an
    // earlier lookup would otherwise remain in use.
    MatchedCustomerId = 0;
    Label4->setText(LookupPhoneCity(number));
    if (!number.isEmpty())
        LoadCallerCustomer(false, number);
}

void TForm_OA_TelReg::LoadCallerCustomer(bool byId, const QString &number)
{
    // A number without digits (a monitor's text) is nobody's: every phone would hold it.
    const QString digits = digitsOf(number);
    // Three cases: by id 17 gives "companyid=17", digits "01055" give "phone like '%01055%'", and
    // a number without digits gives "1=0", which matches no row.
    const QString where = byId ? u"companyid="_s + QString::number(MatchedCustomerId)
        : digits.isEmpty()     ? u"1=0"_s
                               : u"phone like '%"_s + QuoteSql(digits) + u"%'"_s;
    const std::optional<DataSet> customers
        = queryRows({ 0, u"v_aa_customerlist"_s, u"*"_s, u"companyid asc"_s, 1, where });
    // A failed query is not the same as an empty result: it leaves the shown customer and history
    // as they are, while an empty result clears them.
    if (!customers)
        return;
    // The count belongs to the number. A lookup by id concerns one picked customer and must not
    // overwrite it.
    if (!byId)
        SpeedButton1->setText(u"此号码有"_s + QString::number(customers->rowCount()) + u"条客户信息"_s);
    // The rows are sorted by companyid, so the lowest id is taken. It has to be stored before
    // LoadCallerHistory, which builds its condition from it.
    MatchedCustomerId = customers->isEmpty() ? 0 : customers->value(0, u"companyid"_s).toInt();
    showCustomer(&*customers);
    LoadCallerHistory(PageControl1->currentIndex());
}

void TForm_OA_TelReg::showCustomer(const DataSet *customers)
{
    DataSet values({ { u"caption"_s }, { u"value"_s } });
    const bool found = customers && !customers->isEmpty();
    // Every caption gets a row even without a customer, so an earlier customer's values never stay
    // behind. Only the first row of the result is shown.
    for (const auto &[caption, field] : customerFields())
        values.appendRow({ caption, found ? customers->value(0, field).toString() : QString() });
    ValueListEditor1->setRows(std::move(values));
}

void TForm_OA_TelReg::LoadCallerHistory(int page)
{
    // The customer tab has no history list, and a tab widget without a current page reports -1;
    // both end here.
    if (page < CallsPage || page > TasksPage)
        return;
    // Without a customer, only the number's calls.
    if (page != CallsPage && MatchedCustomerId == 0) {
        // Emptying the list keeps the previous customer's rows from standing under a caller who
        // matches nobody.
        historyGrid(page)->setRows({});
        return;
    }
    // Calls are matched by the whole number text, not by its digits, and the present call is left
    // out: for log row 17 the condition ends in "teldetailid<>17". The other pages select by
    // customer.
    const QString where = page == CallsPage
        ? u"telno='"_s + QuoteSql(Edit1->text()) + u"' and teldetailid<>"_s + QString::number(TelDetailId)
        : customerRows(MatchedCustomerId);
    loadHistoryPage(historyGrid(page), historyPage(page), where);
}

void TForm_OA_TelReg::SpeedButton1Click()
{
    const QString number = digitsOf(Edit1->text());
    const std::optional<PickedRows> picked = pick(PickerKind::CallerCustomer, this, { .typed = number });
    // A cancelled pick and an empty one both keep the customer shown so far.
    if (!picked || picked->isEmpty())
        return;
    // Must come before the reload, because the lookup by id reads MatchedCustomerId and does not
    // use the number in its condition.
    MatchedCustomerId = picked->constFirst().value(u"companyid"_s).toInt();
    LoadCallerCustomer(true, number);
}

void TForm_OA_TelReg::HandOverCall()
{
    showMinimized();
    // The balance is read back from its displayed text; if that does not parse, a default Money is
    // handed over.
    const std::optional<Money> balance = Money::parse(customerValue(u"往来余款"_s));
    // Ids 0 and 1 both go out under the name 临时客户. With id 0 the contact, phone and address are
    // empty as well, since the customer page then holds no values.
    Caller() = { MatchedCustomerId, MatchedCustomerId < 2 ? u"临时客户"_s : customerValue(u"客户名称"_s),
        customerValue(u"联系人"_s), customerValue(u"联系电话"_s), customerValue(u"地址"_s), balance.value_or(Money()) };
}

void TForm_OA_TelReg::handOver(int kind)
{
    // The caller has to be written before the form opens, as OpenBillFromCall receives nothing but
    // the kind.
    HandOverCall();
    OpenBillFromCall(kind);
}

// Closes the log row with the customer's name and contact, the summary and the call type. The
// window stays open afterwards, and the inputs are cleared only on success, so a failed attempt
// can be repeated without retyping.
void TForm_OA_TelReg::BitBtn5Click()
{
    const QString summary = Memo1->toPlainText();
    if (summary.size() > longestSummary) {
        InfoBox(u"处理摘要太长，请重新输入！"_s);
        Memo1->setFocus();
        return;
    }
    // Gives "customer='A',billstate=1,linkman='B',remark='C'" followed by the type's text, which
    // must supply its own comma. Name and contact are empty when no customer matched.
    const QString set = u"customer='"_s + QuoteSql(customerValue(u"客户名称"_s)) + u"',billstate=1,linkman='"_s
        + QuoteSql(customerValue(u"联系人"_s)) + u"',remark='"_s + QuoteSql(summary) + u'\'' + ComboBox2->typeSetText();
    const QString row = u"teldetailid="_s + QString::number(TelDetailId);
    // The condition billstate=0 limits the update to a call still open, so a second confirmation
    // does not overwrite the first.
    const RowUpdateRequest request { u"oa_teldetail"_s, { set, u"billstate=0 and "_s + row, u"teldetailid=0"_s, row } };
    const std::optional<Reply> reply = ServerCall::fetch<Reply>(
        this, u"处理失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Update1(request); });
    // No value means that the call brought no reply at all; a reply that reports failure is
    // handled separately below.
    if (!reply)
        return;
    if (!reply->succeeded()) {
        InfoBox(u"处理失败！"_s);
        return;
    }
    ComboBox2->reset();
    Memo1->clear();
    InfoBox(u"处理成功！"_s);
}

int TForm_OA_TelReg::chosenRow(int page) const
{
    const ListView *list = historyGrid(page);
    // The result indexes rows(), from which the callers read key and state; -1 stops them before
    // that.
    return list->count() == 0 ? -1 : list->currentSourceRow();
}

void TForm_OA_TelReg::showHistoryBill(int page)
{
    const CustomerHistoryPage &history = historyPage(page);
    const int row = chosenRow(page);
    // A page without a kind, such as the calls page, has no bill to open.
    if (row < 0 || !history.kind)
        return;
    FormRegistry::openBill(
        *history.kind, historyGrid(page)->rows()->value(row, history.key).toInt(), history.viewOnly, this);
}

void TForm_OA_TelReg::editHistoryBill(int page)
{
    const CustomerHistoryPage &history = historyPage(page);
    const int row = chosenRow(page);
    if (row < 0)
        return;
    const DataSetModel *rows = historyGrid(page)->rows();
    // The kind is dereferenced without a check, so this may serve only pages that have one; the
    // menu offers it for installations and repairs. A bill in state 0 opens with mode 0, one in
    // state 3 with mode 200.
    FormRegistry::editBill(*history.kind, rows->value(row, history.key).toInt(),
        editorMode(rows->value(row, u"billstate"_s).toInt()), this);
}

void TForm_OA_TelReg::transferHistoryBill(int page)
{
    const CustomerHistoryPage &history = historyPage(page);
    const int row = chosenRow(page);
    if (row < 0)
        return;
    // Records the bill's key and its source, 0 for an installation and 1 for a repair. It must be
    // written before the registration form opens, which is not passed the key.
    Transfer() = { historyGrid(page)->rows()->value(row, history.key).toInt(), page == InstallsPage ? 0 : 1 };
    OpenRegFromTransfer(1);
}
