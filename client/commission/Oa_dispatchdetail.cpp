#include "commission/Oa_dispatchdetail.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "commission/Aa_dispatchdetail_edit1.h"
#include "core/BatchRows.h"
#include "core/ClientRequests.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/TreeView.h"
#include "shell/FormRegistry.h"
#include "templates/PagedCategoryList.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int manualLine = 20;

PagedDeclaration dispatchDeclaration()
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

QDateEdit *dateBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new QDateEdit(QDate::currentDate(), parent), name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    box->setAccessibleName(label);
    return box;
}

QString datesCondition(const QDate &from, const QDate &to)
{
    return u"a.billdate>='"_s + from.toString(u"yyyy-MM-dd"_s) + u"' and a.billdate<'"_s
        + to.addDays(1).toString(u"yyyy-MM-dd"_s) + u'\'';
}

// The form of a source kind that shows its bills (a sale, installation, repair, delivery); 0 for none.
int businessKind(const QString &referKind)
{
    static const QHash<QString, int> kinds { { u"0"_s, 2 }, { u"1"_s, 7 }, { u"2"_s, 10 }, { u"3"_s, 5 } };
    return kinds.value(referKind);
}
} // namespace

TForm_OA_Dispatchdetail::TForm_OA_Dispatchdetail(QWidget *owner) : PagedCategoryForm(dispatchDeclaration(), owner)
{
    Label4->hide();
    Edit1->hide();
    DateTimePicker1 = dateBox(this, u"DateTimePicker1"_s, u"业务日期起"_s);
    DateTimePicker2 = dateBox(this, u"DateTimePicker2"_s, u"业务日期止"_s);
    auto *from = named(new QLabel(u"业务日期："_s, this), u"Label1"_s);
    from->setBuddy(DateTimePicker1);
    auto *to = named(new QLabel(u"至"_s, this), u"Label2"_s);
    to->setBuddy(DateTimePicker2);
    searchBar()->insertWidget(0, from);
    searchBar()->insertWidget(1, DateTimePicker1);
    searchBar()->insertWidget(2, to);
    searchBar()->insertWidget(3, DateTimePicker2);
    SpeedButton5 = SpeedButton3;
    SpdOperator = addSearchButton(u"其它操作"_s, u"SpdOperator"_s);
    for (QAction *tick : { tickAllAction, clearTicksAction, invertTicksAction })
        tick->setVisible(false);
    const auto item = [this](const char *name, const QString &caption, void (TForm_OA_Dispatchdetail::*run)()) {
        QAction *action = addOwnAction(name, caption);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    N2 = item("N2", u"新增"_s, &TForm_OA_Dispatchdetail::N2Click);
    N3 = item("N3", u"修改"_s, &TForm_OA_Dispatchdetail::N3Click);
    N4 = item("N4", u"删除"_s, &TForm_OA_Dispatchdetail::N4Click);
    N9 = item("N9", u"业务明细"_s, &TForm_OA_Dispatchdetail::N9Click);
    exportAction->setObjectName(u"Excel1"_s);
    AutoResfreshPop1->addSeparator();
    N7 = named(AutoResfreshPop1->addAction(u"表格列配置"_s, this, &TForm_OA_Dispatchdetail::N7Click), u"N7"_s);
    connect(SpdOperator, &QToolButton::clicked, this, [this] { PopupBelow(SpdOperator, AutoResfreshPop1); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_OA_Dispatchdetail::N9Click);
    ListView1->setTickable(false);
    loadStaffTree();
    // The kind's colour in the second column: commissions green, rewards and penalties purple.
    ListView1->sorter()->setCellColour([this](int sourceRow, int column) -> QVariant {
        if (column != 1)
            return {};
        const QVariant kind = ListView1->rows()->value(sourceRow, u"billtype"_s);
        if (kind.isNull())
            return {};
        return kind.toInt() == 0 ? QColor(0x70, 0xaf, 0x70) : QColor(0x6d, 0x49, 0x81);
    });
}

// Each member of staff in use as "name[code]", by name.
void TForm_OA_Dispatchdetail::loadStaffTree()
{
    DataSet nodes({ { u"staffid"_s, DataSet::FieldType::Int }, { u"name"_s, DataSet::FieldType::Text } });
    const std::optional<DataSet> staff
        = QueryTable(0, u"aa_staff"_s, u"name,staffid,tablecode"_s, u"name asc"_s, 1, u"useflag=0"_s);
    for (int row = 0; staff && row < staff->rowCount(); ++row)
        nodes.appendRow({ staff->value(row, u"staffid"_s),
            staff->value(row, u"name"_s).toString() + u'[' + staff->value(row, u"tablecode"_s).toString() + u']' });
    TreeView1->setRows(nodes);
}

void TForm_OA_Dispatchdetail::showEvent(QShowEvent *event)
{
    if (!m_started) {
        m_started = true;
        DateTimePicker1->setDate(QDate::currentDate());
        DateTimePicker2->setDate(QDate::currentDate());
    }
    PagedCategoryForm::showEvent(event);
}

void TForm_OA_Dispatchdetail::closeEvent(QCloseEvent *event)
{
    SyncMainTab(0, declaration().caption);
    PagedCategoryForm::closeEvent(event);
}

// The business dates as ranges of the stored text (a date, perhaps with a time after it), which the lines' date index
// serves: from the first day's start to before the day after the last.
QString TForm_OA_Dispatchdetail::shownCondition() const
{
    return datesCondition(QDate::currentDate(), QDate::currentDate());
}

QString TForm_OA_Dispatchdetail::searchCategoryPart(const std::optional<CategoryNode> &node) const
{
    QString where = datesCondition(DateTimePicker1->date(), DateTimePicker2->date());
    if (node && !node->all)
        where += u" and a.staffid="_s + QString::number(node->id);
    return where;
}

QString TForm_OA_Dispatchdetail::nodeCondition(const CategoryNode &node) const
{
    return searchCategoryPart(node);
}

QString TForm_OA_Dispatchdetail::searchCondition(const QString &) const
{
    return searchCategoryPart(selectedNode());
}

std::optional<DataSet> TForm_OA_Dispatchdetail::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    std::optional<DataSet> rows = PagedCategoryForm::fetchRows(pagingMode, page, where, std::nullopt);
    Q_UNUSED(bound)
    if (rows)
        appendTotalsRow(*rows, ColumnSlots);
    return rows;
}

int TForm_OA_Dispatchdetail::selectedLine() const
{
    const int row = ListView1->currentSourceRow();
    if (row < 0 || ListView1->rows()->value(row, u"billtype"_s).isNull())
        return -1;
    return row;
}

int TForm_OA_Dispatchdetail::selectedManualLine() const
{
    const int row = selectedLine();
    if (row < 0 || ListView1->rows()->value(row, u"referbilltype"_s).toInt() != manualLine)
        return 0;
    return ListView1->rows()->value(row, u"dispatchdetailid"_s).toInt();
}

bool TForm_OA_Dispatchdetail::editLine(int lineId)
{
    TForm_AA_Dispatchdetail_Edit1 editor(this);
    editor.ReferBillType = manualLine;
    editor.ReferBillId = lineId;
    editor.exec();
    if (editor.Saved != 0)
        LoadPage();
    return editor.Saved != 0;
}

void TForm_OA_Dispatchdetail::N2Click()
{
    if (requireRight(this, u"2101503"_s))
        editLine(0);
}

void TForm_OA_Dispatchdetail::N3Click()
{
    const int line = selectedManualLine();
    if (line != 0 && requireRight(this, u"2101504"_s))
        editLine(line);
}

void TForm_OA_Dispatchdetail::N4Click()
{
    const int line = selectedManualLine();
    if (line == 0 || !requireRight(this, u"2101505"_s) || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    const int row = ListView1->currentSourceRow();
    if (deleteRowsShown(this, declaration().table, u"dispatchdetailid="_s + QString::number(line))) {
        ListView1->rows()->removeDataRow(row);
        rowsChanged();
    }
}

void TForm_OA_Dispatchdetail::N9Click()
{
    const int row = selectedLine();
    if (row < 0)
        return;
    const int kind = businessKind(ListView1->rows()->value(row, u"referbilltype"_s).toString());
    if (kind == 0) {
        InfoBox(u"业务明细不存在！"_s);
        return;
    }
    FormRegistry::execForm(u"ShowBusinessDetail"_s, this,
        { .billId = ListView1->rows()->value(row, u"referbillid"_s).toInt(), .billKind = kind });
}

void TForm_OA_Dispatchdetail::N7Click()
{
    if (!ConfigGridColumns(declaration().gridName))
        return;
    LoadColumns();
    LoadPage();
}

void TForm_OA_Dispatchdetail::exportList()
{
    if (requireRight(this, u"2101509"_s))
        ExportListView(ListView1);
}
