#pragma once

#include "templates/Rp_repair_edit_boxes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class LookupComboBox;
class LookupHost;
class LookupListFrame;
class QLineEdit;
class QWidget;
enum class PickerKind;
class TForm_AA_One_Select1;
class TForm_AA_Two_Select1;

// The head boxes of a work order that look their entry up as the operator types.
enum class HeadLookup {
    Customer,
    Salesman,
    Department,
    Priority,
    Source,
    RepairMode,
    InstallMode,
    Shop,
    Logistics,
    ServicePlan,
    ChargeType,
    Invoice,
    InOutType,
    TransferOutStore, // the warehouses (not technicians' stores) a transfer moves between
    TransferInStore,
    CountedStore, // every store in use, the store a stock-taking counts
    OutStore, // the stores a stock bill's goods leave and enter; their kinds narrow them
    InStore,
    Technician, // a technician as the staff member a stock bill names (领用人)
    Provider, // a manufacturer, who brings his department and salesman as a customer does
    Partner, // any partner (a receipt's or payment's), taken as a customer is
    ChargeAccount,
    ChargeItem,
    OutChargeAccount, // the money accounts a transfer moves between, on the one list of both boxes
    InChargeAccount,
    JobType, // a task's type
    Responsible, // any member of staff, as the person a task is given to (责任人)
    Visitor, // a member of staff who makes return visits (回访员)
    VisitType, // how a return visit is made (回访形式)
    PromotionVisitor, // a member of staff who makes visits, as a promotion visit's visitor (拜访员)
    PromotionType, // how a promotion visit is made (拜访形式)
    PromotionResult // what a promotion visit came to (拜访结果)
};

// What one head box looks up: the table or view, the key kept, the fields asked for, the order, the whole list,
// the typed filter (given the typed text with its quotes doubled) and what Enter on an empty list says (empty: no
// message). The customer and salesman boxes list two columns, the others one.
struct HeadLookupDeclaration
{
    QString table;
    QString keyField;
    QString fields;
    QString orderBy;
    QString baseCondition;
    std::function<QString(const QString &quoted)> filter;
    QString emptyMessage;
    bool twoColumns = false;
    int widthFactor = 1;
    bool stayWhenEmpty = false;
    bool openAbove = false; // a box near the bottom of its form
};

// The declaration of each head box.
HeadLookupDeclaration headLookupDeclaration(HeadLookup kind);

// The company roles of a work order's in-warranty maker and information-fee party ("rchargeflag1" and
// "rchargeflag2" for repairs, "ichargeflag1" and "ichargeflag2" for installations).
struct ChargePartyRoles
{
    QString maker;
    QString infoParty;
};
ChargePartyRoles chargePartyRoles(WorkOrderKind kind);

// The boxes a chosen customer fills beside its own box (each may be missing).
struct CustomerBoxes
{
    QLineEdit *contact = nullptr;
    QLineEdit *phone = nullptr;
    QLineEdit *address = nullptr;
    QLineEdit *debt = nullptr;
};

// The head lookups of a work-order form, on the form's two inline lists (two columns for customer and salesman, one
// for the dictionaries): typing filters the list and forgets the chosen entry, Up and Down move in it, Enter or a
// click takes a row, a click elsewhere or Tab closes it, and leaving a box without a chosen entry empties it (a
// customer box with a typed name offers to add the customer first). Taking a customer also takes its department,
// salesman, address, contact, phone and debt; taking a salesman takes his department; the salesman list keeps to a
// chosen department. The typed text travels inside a quoted literal of the where text, which the server binds as a
// value.
class WorkOrderLookup : public QObject
{
    Q_OBJECT

public:
    // Puts the two lists on the form, hidden.
    explicit WorkOrderLookup(QWidget *form);

    TForm_AA_Two_Select1 *twoColumns() const { return m_twoColumns; }
    TForm_AA_One_Select1 *oneColumn() const { return m_oneColumn; }

    // Serves a head box; `next` are the boxes the focus goes to after a row is taken, the first enabled one.
    void add(HeadLookup kind, LookupComboBox *box, const QList<QWidget *> &next);
    void setCustomerBoxes(const CustomerBoxes &boxes) { m_customerBoxes = boxes; }
    // Whether leaving the customer box with a typed name offers to add the customer (else the box is emptied).
    void setOffersNewCustomer(bool offers) { m_offersNewCustomer = offers; }

    LookupComboBox *box(HeadLookup kind) const;
    // The chosen entry's key, 0 for none.
    int id(HeadLookup kind) const;
    // Chooses an entry as the form does (not an edit by the operator): the key and the box's text.
    void set(HeadLookup kind, int id, const QString &name);
    void hideLists();
    // Keeps every list of a box, whole or typed, to the rows of a further condition (e.g. " and typeflag=1").
    void narrow(HeadLookup kind, const QString &condition);
    // Enter on an empty list of a box says nothing: the list closes and the focus goes to `next`.
    void closeSilentlyWhenEmpty(HeadLookup kind, QWidget *next);
    // 选择客户: a customer from the customer picker with its contact data; its department and salesman only where
    // it has them. False when none was taken.
    bool pickCustomer(QWidget *owner);
    // 选择往来单位 / 选择厂商: a partner of box `kind` from the picker of `picker`, with his balance when the form
    // shows one; his department and salesman only where he has them. False when none was taken.
    bool pickPartner(HeadLookup kind, PickerKind picker, QWidget *owner);

Q_SIGNALS:
    // A row was taken; the list's current row is that row.
    void taken(HeadLookup kind, LookupListFrame *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Served
    {
        LookupHost *host = nullptr;
        int index = -1;
    };
    Served served(HeadLookup kind) const;
    void take(HeadLookup kind, LookupListFrame *list);
    void takeCustomer(const LookupListFrame *list);
    void refreshStaffList(HeadLookup kind);
    void leave(HeadLookup kind);
    void leaveCustomer();
    void addCustomer(const QString &typed);
    std::optional<HeadLookup> kindOf(const QObject *object) const;

    TForm_AA_Two_Select1 *m_twoColumns;
    TForm_AA_One_Select1 *m_oneColumn;
    LookupHost *m_twoColumnHost;
    LookupHost *m_oneColumnHost;
    std::map<HeadLookup, Served> m_served;
    CustomerBoxes m_customerBoxes;
    bool m_offersNewCustomer = true;
};
