/*
 * Holds what the period lists of commission lines have in common: the paged declaration, a base
 * form with two date boxes, and free functions for the where text, the colouring and the source
 * bill. A derived form builds its condition from the boxes through businessDays() and later passes
 * its list to the row functions. These read billtype, referbilltype and referbillid from the
 * fetched rows by name, so the columns must stay in the rows even though the grid hides them.
 */
#include "commission/CommissionLines.h"

#include "FormParts.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

PagedDeclaration commissionLinesDeclaration()
{
    return {
        .objectName = u"Form_OA_Dispatchdetail"_s,
        .caption = u"员工提成奖惩"_s,
        .view = u"v_oa_dispatchdetail a"_s,
        .table = u"ac_dispatchdetail"_s,
        .keyField = u"dispatchdetailid"_s,
        .codeField = u"billcode"_s,
        .hiddenFields = { u"billtype"_s, u"referbilltype"_s, u"referbillid"_s, u"dispatchdetailid"_s },
        .orderBy = u"dispatchdetailid asc"_s,
        .gridName = u"员工提成奖惩"_s,
        .treeTable = u"aa_staff"_s,
        .treeKey = u"staffid"_s,
        .treeLabel = u"员工"_s,
        .flatTree = true,
        .rightsRow = u"21015"_s,
        .ticks = false,
    };
}

CommissionPeriodList::CommissionPeriodList(PagedDeclaration declaration, FirstPeriod first, QWidget *owner)
    : PagedCategoryForm(std::move(declaration), owner), m_first(first)
{
    Label4->hide();
    Edit1->hide();
    const auto box = [this](const QString &name, const QString &label) {
        auto *date = named(new QDateEdit(QDate::currentDate(), this), name);
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
        date->setAccessibleName(label);
        return date;
    };
    DateTimePicker1 = box(u"DateTimePicker1"_s, u"业务日期起"_s);
    DateTimePicker2 = box(u"DateTimePicker2"_s, u"业务日期止"_s);
    auto *fromLabel = named(new QLabel(u"业务日期："_s, this), u"Label1"_s);
    fromLabel->setBuddy(DateTimePicker1);
    auto *toLabel = named(new QLabel(u"至"_s, this), u"Label2"_s);
    toLabel->setBuddy(DateTimePicker2);
    // Positions 0 to 3 put the labels and boxes ahead of whatever the base form already placed in
    // the bar.
    QHBoxLayout *bar = searchBar();
    bar->insertWidget(0, fromLabel);
    bar->insertWidget(1, DateTimePicker1);
    bar->insertWidget(2, toLabel);
    bar->insertWidget(3, DateTimePicker2);
    // A second name for the base form's search button, not a new widget.
    SpeedButton5 = SpeedButton3;
    SpdOperator = addSearchButton(u"其它操作"_s, u"SpdOperator"_s);
    // These lists have no ticks, so the base form's tick actions are taken out of sight along with
    // the tick boxes.
    for (QAction *tick : { tickAllAction, clearTicksAction, invertTicksAction })
        tick->setVisible(false);
    exportAction->setObjectName(u"Excel1"_s);
    AutoResfreshPop1->addSeparator();
    N7 = named(AutoResfreshPop1->addAction(u"表格列配置"_s, this, &CommissionPeriodList::N7Click), u"N7"_s);
    connect(SpdOperator, &QToolButton::clicked, this, [this] { PopupBelow(SpdOperator, AutoResfreshPop1); });
    ListView1->setTickable(false);
}

void CommissionPeriodList::N7Click()
{
    configureColumns();
}

void CommissionPeriodList::showEvent(QShowEvent *event)
{
    // A show event comes again whenever the form is shown anew; the flag keeps the dates the
    // operator has entered since. The boxes are set before the base class handles the event, so
    // they already hold the period when it runs. Opened on 17 May, MonthToDate gives 1 May to 17
    // May, Today gives 17 May twice.
    if (!m_started) {
        m_started = true;
        // On the month's first day the month to date is that day alone.
        const QDate today = QDate::currentDate();
        DateTimePicker1->setDate(m_first == FirstPeriod::MonthToDate ? QDate(today.year(), today.month(), 1) : today);
        DateTimePicker2->setDate(today);
    }
    PagedCategoryForm::showEvent(event);
}

void CommissionPeriodList::closeEvent(QCloseEvent *event)
{
    SyncMainTab(0, declaration().caption);
    PagedCategoryForm::closeEvent(event);
}

// For 2024-03-01 to 2024-03-31 the text is a.billdate>='2024-03-01' and a.billdate<'2024-04-01'.
// Text in yyyy-MM-dd form sorts in date order, which the comparison relies on. A start later than
// the end matches no line.
QString businessDays(const QDate &from, const QDate &to)
{
    return u"a.billdate>='"_s + from.toString(u"yyyy-MM-dd"_s) + u"' and a.billdate<'"_s
        + to.addDays(1).toString(u"yyyy-MM-dd"_s) + u'\'';
}

void colourLineKinds(ListView *list)
{
    list->sorter()->setCellColour([list](int sourceRow, int column) -> QVariant {
        if (column != 1)
            return {};
        // A null kind marks the totals row; toInt() would turn it into 0 and paint it as a
        // commission.
        const QVariant kind = list->rows()->value(sourceRow, u"billtype"_s);
        if (kind.isNull())
            return {};
        return kind.toInt() == 0 ? QColor(0x70, 0xaf, 0x70) : QColor(0x6d, 0x49, 0x81);
    });
}

int selectedLineRow(const ListView *list)
{
    const int row = list->currentSourceRow();
    if (row < 0 || list->rows()->value(row, u"billtype"_s).isNull())
        return -1;
    return row;
}

void showLineBusiness(QWidget *form, const ListView *list)
{
    const int row = selectedLineRow(list);
    if (row < 0)
        return;
    // The form of a source kind that shows its bills: a sale, installation, repair, delivery.
    static const QHash<QString, int> kinds { { u"0"_s, 2 }, { u"1"_s, 7 }, { u"2"_s, 10 }, { u"3"_s, 5 } };
    // A kind missing from the table yields 0, which no entry uses: "2" opens viewer kind 10, while
    // "20" or an empty value ends in the message.
    const int kind = kinds.value(list->rows()->value(row, u"referbilltype"_s).toString());
    if (kind == 0) {
        InfoBox(u"业务明细不存在！"_s);
        return;
    }
    FormRegistry::execForm(u"ShowBusinessDetail"_s, form,
        { .billId = list->rows()->value(row, u"referbillid"_s).toInt(), .billKind = kind });
}
