// 安装分布图表 and 维修分布图表 (reports 7 + the statistic type of groups 6 and 5): the closed work orders per value of
// one attribute, listed and drawn as a pie; 故障分布图表 (5-24): how often each fault occurs on the closed repair
// orders of one brand or one category. The pie beside the list is filled by every run, one slice per row that
// counts bills, and 保存 writes it as a bitmap.

#include "reports/ReportForms.h"
#include "reports/ReportPanelParts.h"

#include "core/SharedFunctions.h"
#include "templates/PickBox.h"

#include "DataSet.h"
#include "MessageBoxes.h"
#include "WireRequests.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>

#include <cmath>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

// The slices' colours, in turn; the 19th slice is red again.
constexpr QRgb sliceColours[] = { 0xFF0000, 0x00FFFF, 0x0000FF, 0x808080, 0xFF00FF, 0xFFFF00, 0x008000, 0x00FF00,
    0xC0C0C0, 0x800000, 0x000080, 0x808000, 0x800080, 0x000000, 0xC0C0C0, 0x008080, 0xFFFFFF, 0x808080 };

// The key 明细 hands the totals row of the attribute charts.
const QString totalsKey = u"-9999"_s;

struct ChartType
{
    const char16_t *entry; // 按维修方式
    const char16_t *attribute; // the work orders' column the drill-down compares with the row's key
};

struct AttributeChart
{
    const char16_t *code; // IS, RP
    const char16_t *caption;
    const char16_t *title; // before "--" and the entry
    int group;
    const char16_t *right;
    const char16_t *drillDown;
    QList<ChartType> types;
};

QChartView *chartView(const ReportWindow &window)
{
    return window.findChild<QChartView *>(u"Chart1"_s);
}

QPieSeries *pie(const ReportWindow &window)
{
    QChartView *view = chartView(window);
    return view ? qobject_cast<QPieSeries *>(view->chart()->series().value(0)) : nullptr;
}

QString chartTitle(const QString &title, const QStringList &entries, int type)
{
    return title + u"--"_s + entries.value(type);
}

// The chart: a flat pie titled in one bold line, on silver shading into FF8080, its names in the legend.
QWidget *makeChart(ReportWindow &window, const QString &title, const QString &name)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setBold(true);
    font.setPixelSize(13);
    chart->setTitleFont(font);
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor(0xC0C0C0));
    background.setColorAt(1, QColor(0xFF8080));
    chart->setBackgroundBrush(background);
    auto *series = new QPieSeries(chart);
    series->setObjectName(u"Series1"_s);
    series->setName(u"分布"_s);
    series->setPieSize(0.6);
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto *view = new QChartView(chart, &window);
    view->setObjectName(u"Chart1"_s);
    view->setAccessibleName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumWidth(300);
    return view;
}

// Before a request: the title of the chosen type, no slices, the type's layout.
void startChart(ReportWindow &window, const QString &title, const QString &grid, int type)
{
    QChartView *view = chartView(window);
    view->chart()->setTitle(title);
    pie(window)->clear();
    window.GridName = grid + QString::number(type);
    window.LoadColumns();
}

// One slice per row whose by_count is above 0, in the rows' order and the colours' turn: its share outside it on
// an arm, its by_name in the legend.
void drawSlices(ReportWindow &window, const DataSet &rows)
{
    QPieSeries *series = pie(window);
    const int name = rows.fieldIndex(u"by_name"_s);
    const int count = rows.fieldIndex(u"by_count"_s);
    if (!series || name < 0 || count < 0)
        return;
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const int value = rows.value(row, count).toInt();
        if (value <= 0)
            continue;
        auto *slice = new QPieSlice(rows.value(row, name).toString(), value);
        slice->setColor(QColor(sliceColours[names.size() % std::size(sliceColours)]));
        names << slice->label();
        series->append(slice);
    }
    const QList<QPieSlice *> slices = series->slices();
    for (QPieSlice *slice : slices) {
        slice->setLabel(QString::number(std::round(slice->percentage() * 10000) / 100) + u'%');
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelVisible(true);
    }
    const QList<QLegendMarker *> markers = chartView(window)->chart()->legend()->markers(series);
    for (qsizetype i = 0; i < markers.size() && i < names.size(); ++i)
        markers.at(i)->setLabel(names.at(i));
}

// 保存: the chart as drawn, written as a bitmap under the name chosen (the title + ".bmp" offered).
void saveChart(ReportWindow &window)
{
    QChartView *view = chartView(window);
    QFileDialog dialog(&window, u"保存图片"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(view->chart()->title() + u".bmp"_s);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (!view->grab().save(path, "BMP"))
        MessageBoxes::information(&window, u"图片保存失败，无法写入文件：\n"_s + path);
}

QStringList entries(const QList<ChartType> &types)
{
    QStringList texts;
    for (const ChartType &type : types)
        texts << QString::fromUtf16(type.entry);
    return texts;
}

void addDates(QWidget *panel, QGridLayout *grid, int &row, const QString &auditCheck)
{
    ReportPanel::addDateRange(
        panel, grid, row, u"CheckBox1"_s, u"制单日期："_s, u"DateTimePicker1"_s, u"DateTimePicker2"_s, true);
    ReportPanel::addDateRange(
        panel, grid, row, auditCheck, u"审核日期："_s, u"DateTimePicker3"_s, u"DateTimePicker4"_s, false);
}

QString dateConditions(const ReportWindow &window, const QString &auditCheck)
{
    QString where;
    if (ReportPanel::check(window, u"CheckBox1"_s)->isChecked()) {
        where += reportDateRange(u"billdate"_s, ReportPanel::date(window, u"DateTimePicker1"_s)->date(),
            ReportPanel::date(window, u"DateTimePicker2"_s)->date());
    }
    if (ReportPanel::check(window, auditCheck)->isChecked()) {
        where += reportDateRange(u"empdate"_s, ReportPanel::date(window, u"DateTimePicker3"_s)->date(),
            ReportPanel::date(window, u"DateTimePicker4"_s)->date());
    }
    if (const int department = ReportPanel::tickedChoice(window, u"CheckBox5"_s, u"BoxDepartment"_s))
        where += u" and a.departmentid=%1"_s.arg(department);
    return where;
}

ReportDeclaration attributeChart(const AttributeChart &chart)
{
    const QString caption = QString::fromUtf16(chart.caption);
    const QString title = QString::fromUtf16(chart.title);
    const QStringList types = entries(chart.types);
    QStringList attributes;
    for (const ChartType &type : chart.types)
        attributes << QString::fromUtf16(type.attribute);
    ReportHooks hooks;
    hooks.conditions = [types](ReportWindow &, QWidget *panel, QGridLayout *grid, int &row) {
        addDates(panel, grid, row, u"CheckBox2"_s);
        ReportPanel::addPick(panel, grid, row, u"CheckBox5"_s, u"业务部门："_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s);
        ReportPanel::addStatisticTypes(panel, grid, row, types);
    };
    hooks.besideList = [title, types, caption](
                           ReportWindow &window) { return makeChart(window, chartTitle(title, types, 0), caption); };
    hooks.opening = [](ReportWindow &window) {
        window.WhereText = reportDateRange(u"billdate"_s, ReportPanel::monthStart(), QDate::currentDate());
        return true;
    };
    hooks.query = [](ReportWindow &window) {
        window.WhereText = dateConditions(window, u"CheckBox2"_s);
        return true;
    };
    hooks.request = [title, types, caption](ReportWindow &window, ReportRequest &request) {
        const int type = ReportPanel::statisticType(window);
        startChart(window, chartTitle(title, types, type), caption, type);
        request.report = 7 + type;
        request.option1 = type;
    };
    hooks.received = drawSlices;
    hooks.saveCaption = u"保存"_s;
    hooks.save = saveChart;
    return { .className = u"TForm_RE_%1_Chart1"_s.arg(QString::fromUtf16(chart.code)),
        .caption = caption,
        .browseRight = QString::fromUtf16(chart.right),
        .group = chart.group,
        .report = 7,
        .gridName = caption + u"0"_s,
        .hiddenKeys = { u"by_id"_s },
        .totalsMarker = totalsKey,
        .drillDown = QString::fromUtf16(chart.drillDown),
        .drillCondition =
            [attributes](const ReportWindow &window, const QString &key) {
                if (key == totalsKey)
                    return QString();
                const QString attribute
                    = u" a.billstate=3 and a."_s + attributes.value(ReportPanel::statisticType(window));
                return (key.isEmpty() ? attribute + u" is null"_s : attribute + u'=' + key) + window.WhereText;
            },
        .hooks = hooks };
}

// 故障分布图表: type 0 counts one brand's faults (产品品牌 ticked and locked), type 1 one category's.
void lockFaultType(ReportWindow &window)
{
    const bool byBrand = ReportPanel::statisticType(window) == 0;
    QCheckBox *brand = ReportPanel::check(window, u"CheckBox2"_s);
    QCheckBox *category = ReportPanel::check(window, u"CheckBox3"_s);
    brand->setChecked(byBrand);
    brand->setEnabled(!byBrand);
    category->setChecked(!byBrand);
    category->setEnabled(byBrand);
}

ReportDeclaration faultChart()
{
    const QString caption = u"故障分布图表"_s;
    const QString title = u"故障分布图"_s;
    const QStringList types { u"按产品品牌"_s, u"按产品类别"_s };
    ReportHooks hooks;
    hooks.conditions = [types](ReportWindow &window, QWidget *panel, QGridLayout *grid, int &row) {
        addDates(panel, grid, row, u"CheckBox4"_s);
        ReportPanel::addPick(panel, grid, row, u"CheckBox5"_s, u"业务部门："_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s);
        ReportPanel::addPick(
            panel, grid, row, u"CheckBox2"_s, u"产品品牌："_s, u"BoxBrand"_s, u"aa_brand"_s, u"brandid"_s);
        // Only the categories repair orders carry.
        ReportPanel::addPick(panel, grid, row, u"CheckBox3"_s, u"产品类别："_s, u"BoxGoodstype"_s,
            u"rp_repair a left join aa_goodstype b on a.goodstypeid=b.goodstypeid"_s, u"goodstypeid"_s,
            u"a.goodstypeid>0"_s)
            ->setFieldList(u"distinct a.goodstypeid,b.name"_s);
        ReportPanel::addStatisticTypes(panel, grid, row, types);
        for (QRadioButton *choice : panel->findChild<QGroupBox *>(u"RadioGroup1"_s)->findChildren<QRadioButton *>())
            QObject::connect(choice, &QRadioButton::clicked, &window, [&window] { lockFaultType(window); });
        lockFaultType(window);
    };
    hooks.besideList = [title, types, caption](
                           ReportWindow &window) { return makeChart(window, chartTitle(title, types, 0), caption); };
    // Nothing runs before the first 查询.
    hooks.opening = [](ReportWindow &) { return false; };
    hooks.query = [](ReportWindow &window) {
        QString where = dateConditions(window, u"CheckBox4"_s);
        // A blank brand or category asks for the bills without one.
        for (const auto &[check, box, column] : { std::tuple { u"CheckBox2"_s, u"BoxBrand"_s, u"brandid"_s },
                 std::tuple { u"CheckBox3"_s, u"BoxGoodstype"_s, u"goodstypeid"_s } }) {
            if (!ReportPanel::check(window, check)->isChecked())
                continue;
            where += ReportPanel::choiceIndex(window, box) <= 0
                ? u" and a.%1 is null"_s.arg(column)
                : u" and a.%1=%2"_s.arg(column).arg(ReportPanel::choiceKey(window, box));
        }
        window.WhereText = where;
        return true;
    };
    hooks.request = [title, types, caption](ReportWindow &window, ReportRequest &request) {
        const int type = ReportPanel::statisticType(window);
        startChart(window, chartTitle(title, types, type), caption, type);
        request.option1 = 0;
    };
    hooks.received = drawSlices;
    hooks.saveCaption = u"保存"_s;
    hooks.save = saveChart;
    return { .className = u"TForm_RE_RP_Trouble"_s,
        .caption = caption,
        .browseRight = u"2203802"_s,
        .group = 5,
        .report = 24,
        .gridName = caption + u"0"_s,
        .hiddenKeys = { u"by_name"_s },
        .drillDown = u"TForm_RE_RP_Detail1"_s,
        .drillCondition =
            [](const ReportWindow &window, const QString &key) {
                // The totals row (and a row without a name) opens nothing; 其它: the bills without a fault text; a
                // name: the bills whose text holds it as written.
                if (key.isEmpty())
                    return QString();
                if (key == u"其它"_s)
                    return u" a.billstate=3 and (a.trouble is null or a.trouble='')"_s + window.WhereText;
                return u" a.billstate=3 and a.trouble like '%"_s + QuoteLike(key) + u"%'"_s + window.WhereText;
            },
        .hooks = hooks };
}
}

QList<ReportDeclaration> serviceChartDeclarations()
{
    const AttributeChart install { u"IS", u"安装分布图表", u"安装分布图", 6, u"2203002", u"TForm_RE_IS_Detail1",
        { { u"按安装方式", u"installmodeid" }, { u"按安装类别", u"billtype" }, { u"按单据来源", u"sourceid" } } };
    const AttributeChart repair { u"RP", u"维修分布图表", u"维修分布图", 5, u"2203702", u"TForm_RE_RP_Detail1",
        { { u"按维修方式", u"repairmodeid" }, { u"按维修类别", u"billtype" }, { u"按单据来源", u"sourceid" },
            { u"按产品品牌", u"brandid" }, { u"按产品类别", u"goodstypeid" } } };
    return { attributeChart(install), attributeChart(repair), faultChart() };
}
