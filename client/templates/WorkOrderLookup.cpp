/*
 * Drives the look-up boxes at the head of a bill form. headLookupDeclaration() turns a HeadLookup
 * kind into table, key, conditions and messages; add() makes a LookupTarget of it on the
 * one-column or two-column host and records host and index in m_served. The key of the chosen
 * entry lives in that target, and id(), set() and box() reach it through served(). A row taken in
 * a list arrives in take(), a box left without a key in leave(), while pickCustomer() and
 * pickPartner() fill the same boxes from picker dialogs. A kind has to be added before anything
 * done to it has an effect.
 */
#include "templates/WorkOrderLookup.h"

#include "MessageBoxes.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "kit/DataSetModel.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {
// Common base of the one-column lists: rows with useflag=0, ordered by name. The switch below
// changes single members of the result where a box differs, such as openAbove or baseCondition.
HeadLookupDeclaration dictionary(const QString &table, const QString &key, const QString &emptyMessage)
{
    return { .table = table,
        .keyField = key,
        .fields = u"*"_s,
        .orderBy = u"name asc"_s,
        .baseCondition = u"useflag=0"_s,
        .filter = DictionaryFilter,
        .emptyMessage = emptyMessage };
}

// The partners of a role (shop, express) in the two-column list, twice the box's width.
HeadLookupDeclaration partner(const QString &role, const QString &emptyMessage)
{
    // The role is a column name put straight into the condition, so "shop" gives "shop=1". The
    // filter captures its own copy because it is called long after this function has returned.
    return { .table = u"v_aa_company"_s,
        .keyField = u"companyid"_s,
        .fields = u"top 10 *"_s,
        .orderBy = u"tablecode asc"_s,
        .baseCondition = role + u"=1"_s,
        .filter = [role](const QString &quoted) { return PartnerFilter(quoted, role); },
        .emptyMessage = emptyMessage,
        .twoColumns = true,
        .widthFactor = 2 };
}

// The staff of a role (salesman, technician) lists: a box's role by its kind.
bool listsStaff(HeadLookup kind)
{
    // A kind listed here must be declared with twoColumns set: the handlers that add() connects
    // for it go straight to m_twoColumnHost. Its declaration needs no filter, since add() supplies
    // one that knows the department.
    return kind == HeadLookup::Salesman || kind == HeadLookup::Technician || kind == HeadLookup::Responsible
        || kind == HeadLookup::Visitor || kind == HeadLookup::PromotionVisitor;
}

// What the staff list of a box lists before a department narrows it.
QString staffRole(HeadLookup kind)
{
    if (kind == HeadLookup::Technician)
        return u"technician=1"_s;
    // Both visitor kinds list the same people; only their messages for an empty list differ.
    if (kind == HeadLookup::Visitor || kind == HeadLookup::PromotionVisitor)
        return u"visit=1"_s;
    // "staffid>0" serves as a condition that sets no role, so that a department can still be
    // appended with "and".
    return kind == HeadLookup::Responsible ? u"staffid>0"_s : u"salesman=1"_s;
}

// The salesmen (or technicians) of the typed text, of the chosen department when there is one.
QString salesmanCondition(const QString &quoted, int department, HeadLookup kind = HeadLookup::Salesman)
{
    // With "li" typed, department 3 and a salesman box the result is "(name like '%li%' or
    // namecode like '%li%' or tablecode like '%li%') and salesman=1 and departmentid=3". With
    // nothing typed and department 0 it is just "salesman=1".
    const QString role = staffRole(kind);
    const QString like = u" like '%"_s + quoted + u"%'"_s;
    // The brackets keep the three alternatives together. "and" binds tighter than "or" in SQL, so
    // without them role and department would restrict the tablecode match alone.
    QString where = quoted.isEmpty()
        ? role
        : u"(name"_s + like + u" or namecode"_s + like + u" or tablecode"_s + like + u") and "_s + role;
    // Department 0 means none is chosen, or that the form serves no department box; the staff of
    // all departments are then listed.
    if (department != 0)
        where += u" and departmentid="_s + QString::number(department);
    return where;
}

// isAncestorOf() is false for the widget itself, hence the separate comparison. Either pointer may
// be null, as when no widget has the focus.
bool within(const QWidget *widget, const QWidget *area)
{
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

// A NULL or absent value becomes an empty string, so a box filled from it is cleared instead of
// keeping its former text.
QString textOf(const LookupListFrame *list, const QString &field)
{
    const QVariant value = list->currentValue(field);
    return value.isNull() ? QString() : value.toString();
}

// Null boxes are passed over, which lets the same filling code serve forms that lack some of the
// customer boxes.
void setText(QLineEdit *box, const QString &text)
{
    if (box)
        box->setText(text);
}
}

// Builds a fresh declaration on each call, so a caller may change its copy freely. The staff kinds
// call this function again for the salesman or visitor declaration and replace what differs.
HeadLookupDeclaration headLookupDeclaration(HeadLookup kind)
{
    switch (kind) {
    case HeadLookup::Customer:
        return { .table = u"v_aa_company"_s,
            .keyField = u"companyid"_s,
            .fields = u"top 10 *"_s,
            .orderBy = u"tablecode asc"_s,
            .baseCondition = u"customer=1"_s,
            .filter = CustomerFilter,
            .emptyMessage = {},
            .twoColumns = true,
            .widthFactor = 2 };
    // The filter stays empty because it depends on the department chosen at the moment of typing;
    // add() puts in one that reads it then.
    case HeadLookup::Salesman:
        return { .table = u"v_aa_staff_select1"_s,
            .keyField = u"staffid"_s,
            .fields = u"*"_s,
            .orderBy = u"tablecode asc"_s,
            .baseCondition = u"salesman=1"_s,
            .filter = {},
            .emptyMessage = u"该业务员不存在，请重新选择！"_s,
            .twoColumns = true };
    case HeadLookup::Department:
        return dictionary(u"aa_department"_s, u"departmentid"_s, u"该业务部门不存在，请重新选择！"_s);
    case HeadLookup::Priority:
        return dictionary(u"aa_priority"_s, u"priorityid"_s, u"该优先级不存在，请重新选择！"_s);
    case HeadLookup::Source: {
        HeadLookupDeclaration source = dictionary(u"aa_source"_s, u"sourceid"_s, {});
        // With no message to show, an empty source list is marked to stay instead.
        source.stayWhenEmpty = true;
        return source;
    }
    case HeadLookup::RepairMode:
        return dictionary(u"aa_repairmode"_s, u"repairmodeid"_s, u"该维修方式不存在，请重新选择！"_s);
    case HeadLookup::InstallMode:
        return dictionary(u"aa_installmode"_s, u"installmodeid"_s, u"该安装方式不存在，请重新选择！"_s);
    case HeadLookup::Shop:
        return partner(u"shop"_s, u"该购买商场不存在，请重新选择！"_s);
    case HeadLookup::Logistics:
        return partner(u"express"_s, u"该物流公司不存在，请重新选择！"_s);
    case HeadLookup::ServicePlan:
        return dictionary(u"aa_serviceplan"_s, u"serviceplanid"_s, u"该服务进度不存在，请重新选择！"_s);
    case HeadLookup::ChargeType:
    case HeadLookup::Invoice: {
        // The settlement boxes sit at the bottom of the bill forms: their lists open upward.
        HeadLookupDeclaration settlement = kind == HeadLookup::ChargeType
            ? dictionary(u"aa_chargetype"_s, u"chargetypeid"_s, u"该结算方式不存在，请重新选择！"_s)
            : dictionary(u"aa_invoice"_s, u"invoiceid"_s, u"该发票类别不存在，请重新选择！"_s);
        settlement.openAbove = true;
        return settlement;
    }
    case HeadLookup::InOutType:
        return dictionary(u"aa_inouttype"_s, u"inouttypeid"_s, u"该出入库类型不存在，请重新选择！"_s);
    case HeadLookup::TransferOutStore:
    case HeadLookup::TransferInStore: {
        HeadLookupDeclaration warehouse = dictionary(u"aa_store"_s, u"storeid"_s, u"该仓库不存在，请重新选择！"_s);
        warehouse.baseCondition = u"useflag=0 and typeflag2=0"_s;
        // The typed filter stands in place of the base condition, so it must repeat both flags;
        // otherwise typing would bring in stores that the whole list leaves out. The brackets keep
        // the flags in force for both alternatives.
        warehouse.filter = [](const QString &quoted) {
            return u"useflag=0 and typeflag2=0 and (name like '%"_s + quoted + u"%' or namecode like '%"_s + quoted
                + u"%')"_s;
        };
        return warehouse;
    }
    case HeadLookup::CountedStore:
        return dictionary(u"aa_store"_s, u"storeid"_s, u"该仓库不存在，请重新选择！"_s);
    case HeadLookup::OutStore:
    case HeadLookup::InStore:
        return dictionary(u"aa_store"_s, u"storeid"_s, u"该仓库不存在，请重新选择！"_s);
    case HeadLookup::Technician: {
        HeadLookupDeclaration technician = headLookupDeclaration(HeadLookup::Salesman);
        // Has to agree with staffRole(), whose condition replaces this one as soon as the list
        // drops down or the operator types.
        technician.baseCondition = u"technician=1"_s;
        technician.emptyMessage = u"该领用人不存在，请重新选择！"_s;
        return technician;
    }
    case HeadLookup::Provider:
        return partner(u"provider"_s, u"该厂商名称不存在，请重新选择！"_s);
    case HeadLookup::Partner: {
        // Whatever roles the partner has.
        HeadLookupDeclaration any = partner(u"1"_s, {});
        // partner() has made "1=1" of the role; the whole list needs no condition at all. narrow()
        // puts "1=1" back when it has something to append.
        any.baseCondition.clear();
        return any;
    }
    case HeadLookup::ChargeAccount:
    case HeadLookup::ChargeItem: {
        HeadLookupDeclaration settlement = kind == HeadLookup::ChargeAccount
            ? dictionary(u"aa_chargeaccount"_s, u"chargeaccountid"_s, u"该结算账户不存在，请重新选择！"_s)
            : dictionary(u"aa_chargeitem"_s, u"chargeitemid"_s, u"该结算项目不存在，请重新选择！"_s);
        settlement.openAbove = true;
        return settlement;
    }
    case HeadLookup::JobType:
        return dictionary(u"aa_jobtype"_s, u"jobtypeid"_s, u"该事务类别不存在，请重新选择！"_s);
    case HeadLookup::Responsible: {
        HeadLookupDeclaration anyone = headLookupDeclaration(HeadLookup::Salesman);
        anyone.baseCondition = staffRole(kind);
        anyone.emptyMessage = u"该责任人不存在，请重新选择！"_s;
        return anyone;
    }
    case HeadLookup::Visitor: {
        HeadLookupDeclaration visitor = headLookupDeclaration(HeadLookup::Salesman);
        visitor.baseCondition = staffRole(kind);
        visitor.emptyMessage = u"该回访员不存在，请重新选择！"_s;
        return visitor;
    }
    case HeadLookup::VisitType:
        return dictionary(u"aa_visittype"_s, u"visittypeid"_s, u"该回访形式不存在，请重新选择！"_s);
    case HeadLookup::PromotionVisitor: {
        HeadLookupDeclaration visitor = headLookupDeclaration(HeadLookup::Visitor);
        visitor.emptyMessage = u"该拜访员不存在，请重新选择！"_s;
        return visitor;
    }
    case HeadLookup::PromotionType:
        return dictionary(u"aa_promotiontype"_s, u"promotiontypeid"_s, u"该拜访形式不存在，请重新选择！"_s);
    case HeadLookup::PromotionResult:
        return dictionary(u"aa_promotionresult"_s, u"promotionresultid"_s, u"该拜访结果不存在，请重新选择！"_s);
    case HeadLookup::OutChargeAccount:
    case HeadLookup::InChargeAccount: {
        HeadLookupDeclaration account = dictionary(u"aa_chargeaccount"_s, u"chargeaccountid"_s,
            kind == HeadLookup::OutChargeAccount ? u"该付款账户不存在，请重新选择！"_s
                                                 : u"该收款账户不存在，请重新选择！"_s);
        account.widthFactor = 2;
        return account;
    }
    }
    // Every enumerator returns inside the switch, so only a value outside the enumeration gets
    // here, and it receives an empty declaration.
    return {};
}

// Any kind other than Repair gets the installation prefix.
ChargePartyRoles chargePartyRoles(WorkOrderKind kind)
{
    const QString prefix = kind == WorkOrderKind::Repair ? u"rchargeflag"_s : u"ichargeflag"_s;
    return { prefix + u'1', prefix + u'2' };
}

// The lookup is a child of the form and goes with it. Both lists exist from the start, since one
// list serves many boxes and add() only chooses between their hosts.
WorkOrderLookup::WorkOrderLookup(QWidget *form)
    : QObject(form),
      m_twoColumns(new TForm_AA_Two_Select1(form)),
      m_oneColumn(new TForm_AA_One_Select1(form)),
      m_twoColumnHost(new LookupHost(m_twoColumns, this)),
      m_oneColumnHost(new LookupHost(m_oneColumn, this))
{
    m_twoColumns->DBGridEh1->setAccessibleName(u"客户或业务员列表"_s);
    m_oneColumn->DBGridEh1->setAccessibleName(u"选择列表"_s);
}

// Joins a box to the list its declaration asks for and starts watching its focus. Adding a kind a
// second time makes the later box the one found under that kind.
void WorkOrderLookup::add(HeadLookup kind, LookupComboBox *box, const QList<QWidget *> &next)
{
    const HeadLookupDeclaration declared = headLookupDeclaration(kind);
    if (listsStaff(kind)) {
        // The salesman list follows the department chosen when it drops down or is typed into; these run before
        // the list's own handlers.
        connect(box, &LookupComboBox::dropDown, this, [this, kind] { refreshStaffList(kind); });
        // A drop-down with an entry chosen has emptied the base condition. Typing starts a new
        // search, so role and department are put back here.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, kind] {
            m_twoColumnHost->target(served(kind).index).baseCondition
                = salesmanCondition({}, id(HeadLookup::Department), kind);
        });
    }
    LookupHost *host = declared.twoColumns ? m_twoColumnHost : m_oneColumnHost;
    // The callbacks capture the kind, not the target, and look the target up when they run; this
    // way they see the keys held at that time, not those of the moment of adding.
    LookupTarget target { .combo = box,
        .table = declared.table,
        .keyField = declared.keyField,
        .baseCondition = declared.baseCondition,
        .fields = declared.fields,
        .orderBy = declared.orderBy,
        .filter = declared.filter,
        .chosen = [this, kind](LookupListFrame *list) { take(kind, list); },
        .emptyMessage = declared.emptyMessage,
        .widthFactor = declared.widthFactor,
        .openAbove = declared.openAbove,
        .chosenId = 0,
        .moveOn =
            [next] {
                // Null and disabled boxes are skipped; when none is left the focus stays where it
                // is. The boxes are held as plain pointers and must live as long as the lists are
                // in use.
                for (QWidget *widget : next) {
                    if (widget && widget->isEnabled()) {
                        widget->setFocus(Qt::OtherFocusReason);
                        return;
                    }
                }
            },
        .stayWhenEmpty = declared.stayWhenEmpty };
    if (listsStaff(kind)) {
        // Reads the department at each call, so a change of department applies to the next typed
        // letter without a new target.
        target.filter = [this, kind](const QString &quoted) {
            return salesmanCondition(quoted, id(HeadLookup::Department), kind);
        };
    }
    // Comes after the staff connections above: Qt calls slots in the order they were connected,
    // and the list must find its condition already refreshed.
    m_served[kind] = { host, host->addTarget(std::move(target)) };
    box->installEventFilter(this);
}

// A kind the form never added yields a null host. The accessors turn that into a null box, key 0
// or no action, so taking a customer works on a form without a department or salesman box.
WorkOrderLookup::Served WorkOrderLookup::served(HeadLookup kind) const
{
    const auto found = m_served.find(kind);
    return found == m_served.end() ? Served() : found->second;
}

LookupComboBox *WorkOrderLookup::box(HeadLookup kind) const
{
    const Served lookup = served(kind);
    return lookup.host ? lookup.host->target(lookup.index).combo : nullptr;
}

int WorkOrderLookup::id(HeadLookup kind) const
{
    const Served lookup = served(kind);
    return lookup.host ? lookup.host->target(lookup.index).chosenId : 0;
}

// Key and text are changed together so that they name the same entry; key 0 with an empty name
// clears the box. setEditText() does not raise textEdited, so the handler for typing in add() does
// not run.
void WorkOrderLookup::set(HeadLookup kind, int id, const QString &name)
{
    const Served lookup = served(kind);
    if (!lookup.host)
        return;
    LookupTarget &target = lookup.host->target(lookup.index);
    target.chosenId = id;
    target.combo->setEditText(name);
}

// The condition must begin with " and", as it is appended to finished text: " and typeflag=1" on
// an out-store box gives "useflag=0 and typeflag=1". It starts from the declaration each time, so
// a second call replaces the first condition instead of adding to it.
void WorkOrderLookup::narrow(HeadLookup kind, const QString &condition)
{
    const Served lookup = served(kind);
    if (!lookup.host)
        return;
    const HeadLookupDeclaration declared = headLookupDeclaration(kind);
    LookupTarget &target = lookup.host->target(lookup.index);
    // A list of every row still needs a condition before the further one.
    target.baseCondition = (declared.baseCondition.isEmpty() ? u"1=1"_s : declared.baseCondition) + condition;
    // Whole list and typed list have separate conditions, so both need the addition. The lambda
    // owns copies of the filter and the condition.
    target.filter = [filter = declared.filter, condition](const QString &quoted) { return filter(quoted) + condition; };
}

void WorkOrderLookup::closeSilentlyWhenEmpty(HeadLookup kind, QWidget *next)
{
    const Served lookup = served(kind);
    if (!lookup.host)
        return;
    LookupTarget &target = lookup.host->target(lookup.index);
    target.emptyMessage.clear();
    target.stayWhenEmpty = false;
    // The guarded pointer turns null if the widget is destroyed first, and the focus then stays
    // put.
    target.moveOnWhenEmpty = [next = QPointer<QWidget>(next)] {
        if (next)
            next->setFocus(Qt::OtherFocusReason);
    };
}

void WorkOrderLookup::hideLists()
{
    m_twoColumns->hide();
    m_oneColumn->hide();
}

// The drop-down shows the chosen salesman alone, else the salesmen of the chosen department, else all salesmen.
void WorkOrderLookup::refreshStaffList(HeadLookup kind)
{
    // The host is taken directly because staff kinds are always two-column ones; the index from
    // served() belongs to that host.
    LookupTarget &target = m_twoColumnHost->target(served(kind).index);
    target.baseCondition = target.chosenId != 0 ? QString() : salesmanCondition({}, id(HeadLookup::Department), kind);
}

// Sets the box's text and the boxes that depend on the row. A staff row without a department
// clears the department box, since a missing id reads as 0.
void WorkOrderLookup::take(HeadLookup kind, LookupListFrame *list)
{
    box(kind)->setEditText(textOf(list, u"name"_s));
    if (kind == HeadLookup::Customer || kind == HeadLookup::Provider || kind == HeadLookup::Partner) {
        takeCustomer(list);
    } else if (listsStaff(kind)) {
        set(HeadLookup::Department, list->currentValue(u"departmentid"_s).toInt(), textOf(list, u"by_department"_s));
    }
    // Emitted last, so that a receiver finds the dependent boxes and their keys already filled.
    Q_EMIT taken(kind, list);
}

// A customer brings its department and salesman, also when it has none: a department chosen before is emptied.
void WorkOrderLookup::takeCustomer(const LookupListFrame *list)
{
    set(HeadLookup::Department, list->currentValue(u"departmentid"_s).toInt(), textOf(list, u"by_department"_s));
    set(HeadLookup::Salesman, list->currentValue(u"salesmanid"_s).toInt(), textOf(list, u"by_salesman"_s));
    setText(m_customerBoxes.address, textOf(list, u"adr"_s));
    setText(m_customerBoxes.contact, textOf(list, u"linkman"_s));
    setText(m_customerBoxes.phone, textOf(list, u"phone"_s));
    setText(m_customerBoxes.debt, amountOf(list->currentValue(u"balance"_s)).toString());
}

// A box with a chosen key is left alone. Text without a key names no record, so it is removed or,
// for a customer, may become a new one.
void WorkOrderLookup::leave(HeadLookup kind)
{
    if (id(kind) != 0)
        return;
    if (kind == HeadLookup::Customer && m_offersNewCustomer)
        leaveCustomer();
    else
        box(kind)->setEditText(QString());
}

// A typed customer that names nobody may be added on the spot, unless the operator is clicking a row of the list,
// which then takes the row.
void WorkOrderLookup::leaveCustomer()
{
    LookupComboBox *customer = box(HeadLookup::Customer);
    const QString typed = customer->currentText();
    // Read before the question opens, because the dialog itself takes the focus and the test would
    // then miss a click into the list.
    const bool intoList = within(QApplication::focusWidget(), m_twoColumns);
    if (!typed.isEmpty() && !intoList
        && MessageBoxes::question(customer->window(), u"该客户资料不存在，是否新增？"_s)) {
        addCustomer(typed);
    } else {
        // Also reached when the operator clicked into the list; the row he takes writes its name
        // back through take().
        customer->setEditText(QString());
    }
    // Applies to a customer just added as well, as addCustomer() does not fill the debt box. A row
    // taken from the list sets the balance afterwards.
    setText(m_customerBoxes.debt, u"0"_s);
}

// Opens the new-customer dialog with the typed name and any address already on the form.
// Department and salesman stay as they are, unlike after taking a row.
void WorkOrderLookup::addCustomer(const QString &typed)
{
    PickerOptions options { .typed = typed };
    if (m_customerBoxes.address)
        options.address = m_customerBoxes.address->text();
    const std::optional<PickedRows> added = pick(PickerKind::NewCustomer, box(HeadLookup::Customer)->window(), options);
    // Cancelled or without a result: the typed name still has no key, so it is not kept.
    if (!added || added->isEmpty()) {
        box(HeadLookup::Customer)->setEditText(QString());
        return;
    }
    const QVariantMap &customer = added->constFirst();
    set(HeadLookup::Customer, customer.value(u"companyid"_s).toInt(), customer.value(u"name"_s).toString());
    setText(m_customerBoxes.contact, customer.value(u"linkman"_s).toString());
    setText(m_customerBoxes.phone, customer.value(u"phone"_s).toString());
    setText(m_customerBoxes.address, customer.value(u"adr"_s).toString());
}

// Uses only the key from the picker and reads the customer's other data by a query. The result
// tells whether a customer was picked, not whether the boxes were filled.
bool WorkOrderLookup::pickCustomer(QWidget *owner)
{
    const std::optional<PickedRows> picked = pick(PickerKind::Customer, owner);
    if (!picked || picked->isEmpty())
        return false;
    const int id = picked->constFirst().value(u"companyid"_s).toInt();
    const std::optional<DataSet> found = QueryTable(0, u"v_aa_customerlist"_s,
        u"name,linkman,phone,adr,salesmanid,by_salesman,by_departmentid,by_department,balance"_s, u"companyid asc"_s, 1,
        u"companyid="_s + QString::number(id));
    // Nothing has been written yet, so the boxes keep what they held when the query fails or finds
    // no row.
    if (!found || found->rowCount() == 0)
        return true;
    const auto text = [&found](const QString &field) {
        const QVariant value = found->value(0, field);
        return value.isNull() ? QString() : value.toString();
    };
    set(HeadLookup::Customer, id, text(u"name"_s));
    setText(m_customerBoxes.debt, amountOf(found->value(0, u"balance"_s)).toString());
    setText(m_customerBoxes.contact, text(u"linkman"_s));
    setText(m_customerBoxes.phone, text(u"phone"_s));
    setText(m_customerBoxes.address, text(u"adr"_s));
    // Department 0 leaves the earlier choice standing, where takeCustomer() would empty it. This
    // view calls the key by_departmentid, the partner view departmentid.
    if (const int department = found->value(0, u"by_departmentid"_s).toInt(); department != 0)
        set(HeadLookup::Department, department, text(u"by_department"_s));
    if (const int salesman = found->value(0, u"salesmanid"_s).toInt(); salesman != 0)
        set(HeadLookup::Salesman, salesman, text(u"by_salesman"_s));
    return true;
}

// The kind must have been added, since its box is used without a check.
bool WorkOrderLookup::pickPartner(HeadLookup kind, PickerKind picker, QWidget *owner)
{
    const std::optional<PickedRows> picked = pick(picker, owner);
    if (!picked || picked->isEmpty())
        return false;
    // The key is stored at once with the box's present text, so the partner counts as chosen even
    // if the query below brings nothing; the name follows when it does.
    const int id = picked->constFirst().value(u"companyid"_s).toInt();
    set(kind, id, box(kind)->currentText());
    // The balance is asked for only where it is shown: not every form's readers may read it.
    const QString fields = u"name,salesmanid,by_salesman,departmentid,by_department"_s
        + (m_customerBoxes.debt ? u",balance"_s : QString());
    const std::optional<DataSet> found
        = QueryTable(0, u"v_aa_company"_s, fields, u"companyid asc"_s, 1, u"companyid="_s + QString::number(id));
    if (!found || found->rowCount() == 0)
        return true;
    const auto text = [&found](const QString &field) {
        const QVariant value = found->value(0, field);
        return value.isNull() ? QString() : value.toString();
    };
    set(kind, id, text(u"name"_s));
    // Without a debt box the balance was not among the fields asked for, and setText() drops the
    // value.
    setText(m_customerBoxes.debt, amountOf(found->value(0, u"balance"_s)).toString());
    if (const int department = found->value(0, u"departmentid"_s).toInt(); department != 0)
        set(HeadLookup::Department, department, text(u"by_department"_s));
    if (const int salesman = found->value(0, u"salesmanid"_s).toInt(); salesman != 0)
        set(HeadLookup::Salesman, salesman, text(u"by_salesman"_s));
    return true;
}

// Compares the object with the box of each served kind. Nothing is returned for an object that is
// no served box.
std::optional<HeadLookup> WorkOrderLookup::kindOf(const QObject *object) const
{
    for (const auto &[kind, lookup] : m_served) {
        if (lookup.host->target(lookup.index).combo == object)
            return kind;
    }
    return std::nullopt;
}

// Only observes: the base class lets the event through, so Tab still moves the focus and the box
// handles its own loss of focus.
bool WorkOrderLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // The lists close on the key press itself, before the focus moves on and the box is left.
        hideLists();
    } else if (event->type() == QEvent::FocusOut) {
        const std::optional<HeadLookup> kind = kindOf(watched);
        // leavesBox() decides whether this loss of focus counts as leaving; only then may the text
        // be emptied or the question about a new customer appear.
        if (kind && leavesBox(event))
            leave(*kind);
    }
    return QObject::eventFilter(watched, event);
}
