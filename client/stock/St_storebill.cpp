/*
 * Builds the entry form shared by store bills that name one store or two, an out store and an in
 * store. m_head decides which: where it has an inLookup, a second store box is created, and the
 * lookups, layout, reading and focus order follow suit. The constructor makes the head boxes
 * first, then places them and ties them to Lookups, which from then on holds the chosen ids. The
 * bill type narrows the store lists, and goods can be added once an out store is chosen. The field
 * and check methods supply pieces from which a bill's head and its validation are put together.
 */
#include "stock/St_storebill.h"

#include "FormParts.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

StoreBillForm::StoreBillForm(QWidget *owner, BillEntryDeclaration declaration, Mode mode, StoreBillHead head)
    : BillEntryForm(owner, std::move(declaration), mode), m_head(std::move(head))
{
    DBGridEh2 = grid(0);
    // The boxes must exist before the title bar, the panel and the lookups below take their
    // pointers. BoxInStore is created only for a bill with an inLookup, and the later tests of it
    // rely on that.
    buildHead();
    // The caption is read through this->declaration(), because the parameter of that name has
    // already been moved into the base.
    formLayout()->addWidget(
        billTitleBar(this, this->declaration().caption, { DateTimePicker1, Edit1, EditOP }, {}, true));
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(bottomBar({}));
    Lookups = new WorkOrderLookup(this);
    // The box in braces is the one that follows in nextAfter() as well. If the order of the boxes
    // changes, both places have to change.
    Lookups->add(m_head.outLookup, BoxOutStore, { BoxInStore ? BoxInStore : BoxDepartment });
    if (BoxInStore)
        Lookups->add(*m_head.inLookup, BoxInStore, { BoxDepartment });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    // Runs after the stores are added to Lookups, since it sets a condition on those entries at
    // once.
    narrowStores();
    // activated reports a choice by the user, so clearHead() and fillHead() can set the type
    // without emptying the stores through this connection.
    if (mode == Mode::Entry)
        connect(BoxBillType, &QComboBox::activated, this, [this] { billTypeChosen(); });
    PopupMenu2 = named(new QMenu(this), u"PopupMenu2"_s);
    N4 = PopupMenu2->addAction(u"全部删除"_s);
    N4->setObjectName(u"N4"_s);
    connect(N4, &QAction::triggered, this, &StoreBillForm::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
    connect(SpBtAdd, &QToolButton::clicked, this, &StoreBillForm::addClicked);
    resize(827, 473);
    setMinimumSize(835, 500);
}

void StoreBillForm::buildHead()
{
    DateTimePicker1 = named(new QDateEdit(this), u"DateTimePicker1"_s);
    DateTimePicker1->setAccessibleName(u"制单日期"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    Edit1 = repairLineBox(this, u"Edit1"_s, u"单据编号"_s);
    EditOP = repairLineBox(this, u"EditOP"_s, u"制单人"_s);
    for (QLineEdit *box : { Edit1, EditOP })
        setReadOnlyBox(box);
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    // The item's data equals its position. narrowStores() uses the index and leadingHeadFields()
    // the data, and both must give the same number for a type.
    for (int type = 0; type < m_head.billTypes.size(); ++type)
        BoxBillType->addItem(m_head.billTypes.at(type), type);
    // A stored bill keeps its type.
    BoxBillType->setEnabled(mode() == Mode::Entry);
    BoxOutStore = repairLookupBox(this, u"BoxOutStore"_s, m_head.outCaption);
    if (m_head.inLookup)
        BoxInStore = repairLookupBox(this, u"BoxInStore"_s, m_head.inCaption);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
}

QWidget *StoreBillForm::headPanel()
{
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    const auto label = [panel](const QString &text) { return new QLabel(text, panel); };
    // The store captions are red: the bill needs them.
    const auto storeLabel = [&label](const QString &caption) {
        QLabel *red = label(caption + u"："_s);
        QPalette palette = red->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        red->setPalette(palette);
        return red;
    };
    add(0, 0, label(u"单据类型："_s), BoxBillType);
    add(0, 1, storeLabel(m_head.outCaption), BoxOutStore);
    if (BoxInStore) {
        add(0, 2, storeLabel(m_head.inCaption), BoxInStore);
        add(0, 3, label(u"业务部门："_s), BoxDepartment);
        add(1, 0, label(u"业务员："_s), BoxSalesman);
        // The box columns are 1, 3, 5 and 7, with their labels to the left. Here 备注 starts in
        // column 3 and spans 5 to end at column 7; in the one-store layout it starts in column 1
        // and spans 7 to end there too.
        add(1, 1, label(u"备注："_s), Edit2, 5);
    } else {
        add(0, 2, label(u"业务部门："_s), BoxDepartment);
        add(0, 3, label(u"业务员："_s), BoxSalesman);
        add(1, 0, label(u"备注："_s), Edit2, 7);
    }
    for (int column : { 1, 3, 5, 7 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

// Both store lists offer only stores of the bill type's kind of stock.
void StoreBillForm::narrowStores()
{
    const auto narrow = [this] {
        // The index itself is the kind of stock: the second bill type has index 1 and gives " and
        // typeflag1=1".
        const QString kind = u" and typeflag1="_s + QString::number(BoxBillType->currentIndex());
        Lookups->narrow(m_head.outLookup, kind);
        if (m_head.inLookup)
            Lookups->narrow(*m_head.inLookup, kind);
    };
    // Called once by hand, because the signal comes only with a change and the first type is
    // already current. currentIndexChanged also answers to setCurrentIndex(), so a stored bill's
    // type narrows the lists as well.
    narrow();
    connect(BoxBillType, &QComboBox::currentIndexChanged, this, narrow);
}

void StoreBillForm::billTypeChosen()
{
    // A store picked under the former type may not be of the new type's kind, so the picks are
    // dropped. Choosing the same type again drops them too, as activated does not need a change.
    Lookups->set(m_head.outLookup, 0, QString());
    if (m_head.inLookup)
        Lookups->set(*m_head.inLookup, 0, QString());
}

int StoreBillForm::OutStoreId() const
{
    return Lookups->id(m_head.outLookup);
}

int StoreBillForm::InStoreId() const
{
    // 0 stands for no store chosen and is also the answer for a bill that has no in store, so an
    // in-store check suits two-store bills only.
    return m_head.inLookup ? Lookups->id(*m_head.inLookup) : 0;
}

int StoreBillForm::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int StoreBillForm::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

void StoreBillForm::DeleteAllLines()
{
    deleteAllLines(0);
}

void StoreBillForm::addClicked()
{
    // The goods picker is opened for one store, so the out store has to be known first. A picker
    // closed without a choice gives no value and adds nothing.
    if (OutStoreId() == 0) {
        QMessageBox::information(this, u"提示"_s, m_head.noStoreYet);
        BoxOutStore->setFocus();
        return;
    }
    if (const std::optional<PickedRows> chosen = pick(PickerKind::StoreGoods, this, { .storeId = OutStoreId() }))
        AddGoods(*chosen);
}

QList<BillHeadField> StoreBillForm::leadingHeadFields() const
{
    // The functions keep pointers to the boxes and read them when called, so they give the date
    // and type of that moment.
    const QDateEdit *billDate = DateTimePicker1;
    const QComboBox *billType = BoxBillType;
    using enum HeadValue;
    return {
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"opid"_s, Code, [] { return QVariant(Session().CurrentStaffId); }, {}, false },
        { u"billtype"_s, Code, [billType] { return billType->currentData(); }, {}, false },
    };
}

QList<BillHeadField> StoreBillForm::trailingHeadFields() const
{
    const QLineEdit *remark = Edit2;
    // Unlike the remark, these two ids are read now and stored in the functions. A list built
    // before the user changes the salesman or department would still give the old ids, so it has
    // to be built afresh after the picks.
    const int salesman = SalesmanId();
    const int department = DepartmentId();
    using enum HeadValue;
    return {
        { u"salesmanid"_s, Id, [salesman] { return QVariant(salesman); } },
        { u"departmentid"_s, Id, [department] { return QVariant(department); } },
        { u"remark"_s, Text, [remark] { return QVariant(remark->text()); } },
    };
}

BillCheck StoreBillForm::storeCheck(LookupComboBox *box, const QString &refusal) const
{
    const StoreBillForm *form = this;
    // A box other than BoxOutStore is taken as the in store. The id is looked up when the check
    // runs, and an empty text means it passed.
    const bool out = box == BoxOutStore;
    return { [form, out, refusal] { return (out ? form->OutStoreId() : form->InStoreId()) == 0 ? refusal : QString(); },
        box };
}

BillCheck StoreBillForm::remarkCheck() const
{
    QLineEdit *remark = Edit2;
    // 100 characters pass and 101 are refused. size() counts UTF-16 units, so a character outside
    // the basic plane counts as two.
    return { [remark] { return remark->text().size() > 100 ? u"备注内容太长！"_s : QString(); }, remark };
}

BillCheck StoreBillForm::linesCheck() const
{
    return { [this] { return DBGridEh2->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); },
        DBGridEh2 };
}

void StoreBillForm::clearHead()
{
    for (const HeadLookup kind : { m_head.outLookup, HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    if (m_head.inLookup)
        Lookups->set(*m_head.inLookup, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    // Back to the first type, which also renews the store condition if another type was current.
    // The stores were emptied above, as this does not go through billTypeChosen().
    BoxBillType->setCurrentIndex(0);
    Edit2->clear();
    BoxBillType->setFocus();
}

void StoreBillForm::fillHead(const DataSet &head)
{
    // Ids come from the first row of the head; a null reads as 0, the same value as nothing
    // chosen.
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    // The type is set before the stores, so the store lists are already narrowed to its kind when
    // the stored names go in.
    BoxBillType->setCurrentIndex(id(u"billtype"_s));
    // A two-store bill keeps its stores in outstoreid and instoreid, a one-store bill in storeid.
    if (m_head.inLookup) {
        Lookups->set(m_head.outLookup, id(u"outstoreid"_s), headText(head, u"by_outstore"_s));
        Lookups->set(*m_head.inLookup, id(u"instoreid"_s), headText(head, u"by_instore"_s));
    } else {
        Lookups->set(m_head.outLookup, id(u"storeid"_s), headText(head, u"by_store"_s));
    }
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    (BoxOutStore->isEnabled() ? static_cast<QWidget *>(BoxOutStore) : BoxDepartment)->setFocus();
}

QWidget *StoreBillForm::failureFocus() const
{
    // A disabled box cannot take the focus, so the remark stands in when the out store is locked.
    return BoxOutStore->isEnabled() ? static_cast<QWidget *>(BoxOutStore) : Edit2;
}

QWidget *StoreBillForm::nextAfter(QObject *box) const
{
    // While one of the lookup lists is open there is no next box, so the focus is not led away
    // from it.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // Steps over a locked out store. With a stored bill 单据类型 is disabled as well, so EditOP leads
    // straight here instead of to the type.
    QWidget *firstStore = BoxOutStore->isEnabled() ? static_cast<QWidget *>(BoxOutStore) : BoxDepartment;
    QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, mode() == Mode::Entry ? static_cast<QWidget *>(BoxBillType) : firstStore },
        { BoxBillType, firstStore } };
    if (BoxInStore)
        order << std::pair<QObject *, QWidget *> { BoxOutStore, BoxInStore }
              << std::pair<QObject *, QWidget *> { BoxInStore, BoxDepartment };
    else
        order << std::pair<QObject *, QWidget *> { BoxOutStore, BoxDepartment };
    order << std::pair<QObject *, QWidget *> { BoxDepartment, BoxSalesman }
          << std::pair<QObject *, QWidget *> { BoxSalesman, Edit2 }
          << std::pair<QObject *, QWidget *> { Edit2, BitBtn1 };
    return nextInOrder(box, order);
}
