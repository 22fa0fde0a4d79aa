/*
 * Runs a three-page wizard that sends the rows of an .xls worksheet to the server. The first page
 * opens the workbook and reads the chosen sheet whole into SheetQuery; the second pairs system
 * fields with sheet captions through a combo box per row; the third sends one request per record
 * and lists the answers as successes or failures. XlsWorkbook wraps the FreeXL handle and is
 * opened afresh for each use, so no file stays open between pages. m_page decides what the next
 * and back buttons do, and setImporting locks the controls while rows are under way.
 */
#include "core/Aa_intodata_excel3.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <freexl.h>

#include <cmath>
#include <deque>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
// A number cell as the text a spreadsheet shows for it in the general format: whole numbers without a fraction.
QString numberText(double value)
{
    // The finite and size checks come before the cast, which would be undefined for a value
    // outside qint64. 1200.0 becomes "1200".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen significant digits hide binary rounding: a stored 0.1 + 0.2 comes out as "0.3".
    // Values from 1e15 up take this path too and get an exponent, as in "1e+15".
    return QString::number(value, 'g', 15);
}

// FreeXL hands dates and times over as text already, so they share the branch of the string cells.
// The text belongs to the workbook handle; fromUtf8 copies it, so the result outlives the
// workbook. Empty cells and other types give an empty string.
QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
}

// Empties a result list: one line of text per row.
void clearLines(ListView *list)
{
    DataSet lines;
    lines.addField(u"line"_s, DataSet::FieldType::Text);
    list->setRows(std::move(lines));
}

// Builds one of the two result lists. The single column is bound to the field "line" that
// clearLines creates, so the two names must stay the same. The custom context menu policy makes
// the list emit the signal that the constructor connects to the export menu.
ListView *resultList(QWidget *parent, const QString &name, const QString &title)
{
    auto *list = named(new ListView(parent), name);
    list->setAccessibleName(title);
    list->setColumns({ { title, u"line"_s, 200 } });
    list->horizontalHeader()->setStretchLastSection(true);
    clearLines(list);
    list->setToolTip(u"单击右键导出"_s);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

QStringList listLines(const ListView *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->text(i, 0);
    return lines;
}

void addLine(ListView *list, const QString &line)
{
    // The row has one value because clearLines defines one field; resultList has already called
    // it, so the row set exists before the first line is added.
    list->rows()->appendDataRow({ line });
}

// What the first page's side panel says: the three steps of the wizard.
QLabel *stepsLabel(QWidget *parent)
{
    auto *steps = new QLabel(u"导入步骤：\n\n1、选择导入类别、文件和工作表\n\n2、匹配系统字段和文件字段\n\n"
                             "3、逐行导入，查看成功和错误信息\n\n只能导入 Excel 97-2003 工作簿（.xls），"
                             "第一行为列标题。"_s,
        parent);
    steps->setWordWrap(true);
    steps->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return steps;
}
}

XlsWorkbook::~XlsWorkbook()
{
    close();
}

// Can be called repeatedly: the handle is reset to null after it is released, so open, a failed
// open and the destructor may all call this without releasing it twice.
void XlsWorkbook::close()
{
    if (m_handle)
        freexl_close(m_handle);
    m_handle = nullptr;
}

// Leaves the object either with a usable handle or closed. A workbook opened earlier is released
// first, even if the new one then fails. The new handle is stored in m_handle only after FreeXL
// has accepted the file, and is dropped again when no worksheet can be counted.
bool XlsWorkbook::open(const QString &path)
{
    close();
    const void *handle = nullptr;
    const int result = freexl_open(QFile::encodeName(path).constData(), &handle);
    // A workbook FreeXL gives up on part way can come back as success without a handle.
    if (result != FREEXL_OK || !handle) {
        if (handle)
            freexl_close(handle);
        return false;
    }
    m_handle = handle;
    // A workbook without a worksheet has nothing to import: its records were not what they claim to be.
    unsigned int sheets = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        close();
        return false;
    }
    return true;
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names;
    unsigned int sheets = 0;
    if (!m_handle || freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return names;
    // FreeXL takes the sheet index as an unsigned short; the second bound keeps the cast below
    // from wrapping round to sheet 0.
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            names << QString::fromUtf8(name);
    }
    return names;
}

// Reads the whole sheet into memory, the first row as captions and the rest as records, each with
// one text per column. With no workbook open the name list is empty, so the lookup fails before
// FreeXL is called. If two sheets share a name, the first is read.
bool XlsWorkbook::readSheet(const QString &name, WorkbookSheet *sheet) const
{
    const qsizetype index = sheetNames().indexOf(name);
    if (index < 0 || freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
        return false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
        return false;
    // Filled apart from the caller's sheet and moved over only at the end, so a cell that fails
    // half way leaves *sheet as it was.
    WorkbookSheet read;
    for (unsigned int row = 0; row < rows; ++row) {
        QStringList cells;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(m_handle, row, column, &cell) != FREEXL_OK)
                return false;
            // Column numbers start at 0 here, so a blank caption in the third column becomes "F3".
            // Without a name the column would look like the empty "not matched" choice on the
            // mapping page. Blank cells in later rows stay empty.
            QString text = cellText(cell);
            // A column without a caption is named by its place, as the database drivers for workbooks do.
            if (row == 0 && text.isEmpty())
                text = u"F%1"_s.arg(column + 1);
            cells << text;
        }
        if (row == 0)
            read.captions = cells;
        else
            read.records << cells;
    }
    *sheet = std::move(read);
    return true;
}

// The number, not the position in the list, identifies a kind: 厂商资料 is fourth in the list but has
// kind 5. The number selects the fields in systemFields, goes to the server with each row and
// forms part of the error log's name, so reordering the list is harmless but renumbering is not.
QList<std::pair<QString, int>> TForm_AA_InToData_Excel3::importKinds()
{
    return { { u"员工资料"_s, 0 }, { u"产品资料"_s, 1 }, { u"客户资料"_s, 2 }, { u"厂商资料"_s, 5 },
        { u"服务项目"_s, 3 }, { u"常见故障"_s, 4 }, { u"安装业务"_s, 6 }, { u"维修业务"_s, 7 } };
}

// A leading "*" marks a field that must be matched before the import can start. The star is part
// of the name: startImport looks for it, fillMapping allows for it when comparing captions, and
// ImportRows sends the name with it still in place. An unknown kind gives an empty list.
QStringList TForm_AA_InToData_Excel3::systemFields(int kind)
{
    const QStringList userFields = { u"自定义1"_s, u"自定义2"_s, u"自定义3"_s, u"自定义4"_s, u"自定义5"_s };
    switch (kind) {
    case 0:
        return { u"工号"_s, u"*姓名"_s, u"出生日期"_s, u"性别"_s, u"籍贯"_s, u"学历"_s, u"技术等级"_s, u"职务"_s,
            u"部门"_s, u"工资账号"_s, u"身份证号"_s, u"联系电话"_s, u"地址"_s, u"Email"_s, u"邮编"_s, u"备注"_s,
            u"技术员标志"_s, u"业务员标志"_s, u"回访员标志"_s, u"质检员标志"_s, u"配送员标志"_s };
    case 1:
        return QStringList { u"*编号"_s, u"*名称"_s, u"产品类别"_s, u"原厂编号"_s, u"属性"_s, u"产地"_s, u"规格型号"_s,
            u"单位"_s, u"品牌"_s, u"颜色"_s, u"适用机型"_s, u"条码"_s, u"备注"_s, u"参考进价"_s, u"参考售价"_s,
            u"最高进价"_s, u"最低售价"_s, u"批发价1"_s, u"批发价2"_s, u"批发价3"_s, u"批发价4"_s, u"批发价5"_s,
            u"保内价"_s, u"厂商配送价"_s, u"物流配送价"_s, u"成本价"_s, u"下乡补贴"_s, u"换新补贴"_s, u"信息费"_s,
            u"搬运费"_s }
        + userFields
            + QStringList { u"需拉货标志"_s, u"需送货标志"_s, u"需安装标志"_s, u"赠品标志"_s, u"允许负库存标志"_s,
                  u"序列号管理标志"_s };
    case 2:
        return QStringList { u"编号"_s, u"*名称"_s, u"客户类别"_s, u"客户区域"_s, u"业务员"_s, u"联系人"_s,
            u"出生日期"_s, u"联系电话"_s, u"邮编"_s, u"地址"_s, u"e_mail"_s, u"qq"_s, u"网址"_s, u"信用金额"_s,
            u"信用天数"_s }
        + userFields + QStringList { u"备注"_s };
    case 3:
        return { u"编号"_s, u"*名称"_s, u"项目类别"_s, u"保外收费"_s, u"保内收费"_s, u"技术员提成"_s, u"保养周期"_s,
            u"备注"_s };
    case 4:
        return { u"编号"_s, u"*名称"_s, u"产品类别"_s, u"维修措施"_s, u"备注"_s };
    case 5:
        return QStringList { u"编号"_s, u"*名称"_s, u"厂商类别"_s, u"厂商区域"_s, u"业务员"_s, u"联系人"_s,
            u"联系电话"_s, u"邮编"_s, u"地址"_s, u"e_mail"_s, u"qq"_s, u"网址"_s, u"信用金额"_s, u"信用天数"_s }
        + userFields + QStringList { u"备注"_s };
    case 6:
    case 7: {
        // Installation and repair orders share one list in which the type, method and content
        // captions differ. Repair has 安装日期 in addition, so kind 6 offers 28 fields and kind 7
        // offers 29.
        const bool install = kind == 6;
        QStringList fields = { install ? u"*安装类别"_s : u"*维修类别"_s, u"*客户名称"_s, u"*产品品牌"_s,
            install ? u"安装方式"_s : u"维修方式"_s, u"优先级"_s, u"联系人"_s, u"联系电话"_s, u"地址"_s, u"预约起始"_s,
            u"预约截至"_s, u"单据来源"_s, u"业务部门"_s, u"备注"_s, u"产品类别"_s, u"产品型号"_s, u"序列号1"_s,
            u"序列号2"_s, install ? u"安装内容"_s : u"报称故障"_s, u"购买商场"_s, u"商场单号"_s, u"购买日期"_s,
            u"购机发票"_s, u"生产日期"_s };
        if (!install)
            fields << u"安装日期"_s;
        fields << u"时限"_s << u"业绩点"_s << u"单据编号"_s << u"登记时间"_s << u"服务进度"_s;
        return fields;
    }
    default:
        return {};
    }
}

TForm_AA_InToData_Excel3::TForm_AA_InToData_Excel3(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_InToData_Excel3"_s);
    setWindowTitle(u"数据导入"_s);
    // CustomizeWindowHint without a close button hint leaves the title bar without one; the window
    // is left through BitBtn4 or Escape, both of which are barred during an import.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(620, 400);
    resize(760, 500);
    // A replaceable hook through which exportLines shows the file it wrote; by default the
    // desktop's own program opens it.
    OpenFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    Panel4 = named(new QFrame(this), u"Panel4"_s);
    Panel4->setFrameShape(QFrame::StyledPanel);
    Panel4->setFixedWidth(150);
    auto *picture = new QLabel(Panel4);
    picture->setPixmap(QIcon::fromTheme(u"document-import"_s, windowIcon()).pixmap(48, 48));
    auto *side = new QVBoxLayout(Panel4);
    side->addWidget(picture);
    side->addWidget(stepsLabel(Panel4), 1);

    Panel1 = named(new QFrame(this), u"Panel1"_s);
    ComboBox3 = named(new QComboBox(Panel1), u"ComboBox3"_s);
    ComboBox3->setMaxVisibleItems(20);
    Edit1 = named(new QLineEdit(Panel1), u"Edit1"_s);
    Edit1->setReadOnly(true);
    SpeedButton1 = toolButton(u"..."_s, Panel1, u"SpeedButton1"_s);
    ComboBox1 = named(new QComboBox(Panel1), u"ComboBox1"_s);
    ComboBox1->setMaxVisibleItems(20);
    RadioButton1 = named(new QRadioButton(u"新业务"_s, Panel1), u"RadioButton1"_s);
    RadioButton1->setChecked(true);
    RadioButton2 = named(new QRadioButton(u"历史业务"_s, Panel1), u"RadioButton2"_s);
    Label4 = named(
        new QLabel(
            u"*如客户名称相同，系统将根据客户名称\r\n和联系电话进行匹配是否为同一客户，否\r\n则系统将自动新增客户资料！"_s,
            Panel1),
        u"Label4"_s);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit1);
    fileRow->addWidget(SpeedButton1);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    radios->addStretch();
    auto *choose = new QVBoxLayout(Panel1);
    choose->addWidget(new QLabel(u"1、请选择导入类别："_s, Panel1));
    choose->addWidget(ComboBox3);
    choose->addWidget(new QLabel(u"2、请选择文件："_s, Panel1));
    choose->addLayout(fileRow);
    choose->addWidget(new QLabel(u"3、请选择工作表："_s, Panel1));
    choose->addWidget(ComboBox1);
    choose->addLayout(radios);
    choose->addWidget(Label4);
    choose->addStretch();

    Panel2 = named(new QFrame(this), u"Panel2"_s);
    ValueListEditor1 = named(new ListView(Panel2), u"ValueListEditor1"_s);
    ValueListEditor1->setAccessibleName(u"字段匹配"_s);
    ValueListEditor1->setColumns({ { u"系统字段"_s, u"field"_s, 120 }, { u"文件字段"_s, u"column"_s, 300 } });
    // The grid fits its width: the field names whole, the column boxes in the rest, nothing to scroll sideways.
    ValueListEditor1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ValueListEditor1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ValueListEditor1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The combo boxes are laid over the cells and take the height of the row, so the rows are made
    // high enough for one, with 2 pixels to spare.
    ValueListEditor1->verticalHeader()->setDefaultSectionSize(QComboBox().sizeHint().height() + 2);
    // Catches Backspace and Delete when the grid itself has the focus; the combo boxes get the
    // same filter in fillMapping.
    ValueListEditor1->installEventFilter(this);
    auto *map = new QVBoxLayout(Panel2);
    auto *mapTitle = new QHBoxLayout;
    mapTitle->addWidget(new QLabel(u"请选择系统和文件字段进行匹配："_s, Panel2));
    mapTitle->addWidget(new QLabel(u"(带*号的为必选字段)"_s, Panel2));
    mapTitle->addStretch();
    map->addLayout(mapTitle);
    map->addWidget(ValueListEditor1);

    Panel3 = named(new QFrame(this), u"Panel3"_s);
    ListView3 = resultList(Panel3, u"ListView3"_s, u"成功信息"_s);
    ListView2 = resultList(Panel3, u"ListView2"_s, u"错误信息"_s);
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    N1 = PopupMenu1->addAction(u"导出成功信息(Txt)"_s);
    N1->setObjectName(u"N1"_s);
    N2 = PopupMenu1->addAction(u"导出错误信息(Txt)"_s);
    N2->setObjectName(u"N2"_s);
    auto *results = new QGridLayout(Panel3);
    results->addWidget(new QLabel(u"以下成功导入的单据："_s, Panel3), 0, 0);
    results->addWidget(new QLabel(u"以下由于错误未成功导入的单据："_s, Panel3), 0, 1);
    results->addWidget(ListView3, 1, 0);
    results->addWidget(ListView2, 1, 1);
    results->setColumnStretch(0, 2);
    results->setColumnStretch(1, 3);

    BitBtn1 = plainButton(u"上一步"_s, this, u"BitBtn1"_s);
    BitBtn2 = plainButton(u"下一步"_s, this, u"BitBtn2"_s);
    BitBtn3 = plainButton(u"停止导入"_s, this, u"BitBtn3"_s);
    BitBtn4 = plainButton(u"退出"_s, this, u"BitBtn4"_s);
    ProgressBar1 = named(new QProgressBar(this), u"ProgressBar1"_s);

    auto *pages = new QHBoxLayout;
    pages->addWidget(Panel4);
    pages->addWidget(Panel1, 1);
    pages->addWidget(Panel2, 1);
    pages->addWidget(Panel3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);

    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TForm_AA_InToData_Excel3::ComboBox3Change);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_AA_InToData_Excel3::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AA_InToData_Excel3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_AA_InToData_Excel3::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_AA_InToData_Excel3::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    connect(N1, &QAction::triggered, this, &TForm_AA_InToData_Excel3::ExportSuccess);
    connect(N2, &QAction::triggered, this, &TForm_AA_InToData_Excel3::ExportErrors);
    for (ListView *list : { ListView3, ListView2 }) {
        // The position comes in viewport coordinates, hence the mapping through the viewport. Both
        // lists open the same menu, which offers both exports whichever list was clicked.
        connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint &at) { PopupMenu1->popup(list->viewport()->mapToGlobal(at)); });
    }

    // Showing: the kinds listed, goods chosen; only page 1 and the picture panel visible.
    {
        // Adding the first item makes a combo box select it and emit currentIndexChanged, so the
        // signal is held back until the list is complete and the intended kind is chosen below.
        const QSignalBlocker blocker(ComboBox3);
        for (const auto &[text, kind] : importKinds())
            ComboBox3->addItem(text, kind);
    }
    ImportKind = 1;
    ComboBox3->setCurrentIndex(ComboBox3->findData(ImportKind));
    ComboBox3Change();
    ComboBox1->setCurrentIndex(-1);
    showPage(Page::Choose);
}

void TForm_AA_InToData_Excel3::ComboBox3Change()
{
    ImportKind = ComboBox3->currentData().toInt();
    const bool workOrders = ImportKind == 6 || ImportKind == 7;
    RadioButton1->setVisible(workOrders);
    RadioButton2->setVisible(workOrders);
    Label4->setVisible(workOrders);
}

// Sets each page to its resting state, with the progress bar and stop button hidden. The import
// therefore has to switch to the results page first and show them afterwards. The next button is
// off on the results page, so a further import starts from the mapping page again.
void TForm_AA_InToData_Excel3::showPage(Page page)
{
    m_page = page;
    Panel1->setVisible(page == Page::Choose);
    Panel4->setVisible(page == Page::Choose);
    Panel2->setVisible(page == Page::Map);
    Panel3->setVisible(page == Page::Results);
    ProgressBar1->setVisible(false);
    BitBtn3->setVisible(false);
    BitBtn1->setEnabled(page != Page::Choose);
    BitBtn2->setEnabled(page != Page::Results);
}

void TForm_AA_InToData_Excel3::SpeedButton1Click()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), u"xls files(*.xls)"_s);
    if (path.isEmpty())
        return;
    OpenWorkbook(path);
}

// Tries the file at once but keeps only its path and sheet names; leaving the page opens it again
// to read the cells. WorkbookConnection is set only after a successful open. A rejected file still
// shows its path in Edit1, and the empty WorkbookConnection is what stops leaveChoosePage from
// going on with it.
bool TForm_AA_InToData_Excel3::OpenWorkbook(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        MessageBoxes::information(this, u"您要导入的文件不存在，请重新选择！"_s);
        Edit1->setFocus();
        return false;
    }
    Edit1->setText(path);
    // What the sheet list showed belongs to the file chosen before; it goes whatever this one turns out to be.
    ComboBox1->clear();
    WorkbookConnection.clear();
    XlsWorkbook workbook;
    if (!workbook.open(path)) {
        MessageBoxes::information(this, u"您要导入的文件错误，请重新选择！"_s);
        Edit1->setFocus();
        return false;
    }
    WorkbookConnection = path;
    ComboBox1->addItems(workbook.sheetNames());
    // Filling an empty combo box selects its first item; this undoes that, so the user has to pick
    // a sheet knowingly and leaveChoosePage can tell when none was picked.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setFocus();
    return true;
}

// The box is a widget laid over column 1 of the grid, not data in the row set. Null comes back for
// a row without such a box, for example row -1, which eventFilter relies on.
QComboBox *TForm_AA_InToData_Excel3::valueBox(int row) const
{
    return qobject_cast<QComboBox *>(ValueListEditor1->indexWidget(ValueListEditor1->model()->index(row, 1)));
}

// An empty result means either that the field is not in the list or that no column is matched to
// it.
QString TForm_AA_InToData_Excel3::mappedColumn(const QString &field) const
{
    for (int row = 0; row < ValueListEditor1->count(); ++row) {
        if (ValueListEditor1->text(row, 0) == field)
            return valueBox(row)->currentText();
    }
    return QString();
}

void TForm_AA_InToData_Excel3::mapColumn(const QString &field, const QString &column)
{
    for (int row = 0; row < ValueListEditor1->count(); ++row) {
        // A column the box does not offer gives index -1, whose text is empty, so the field then
        // counts as not matched.
        if (ValueListEditor1->text(row, 0) == field)
            valueBox(row)->setCurrentIndex(valueBox(row)->findText(column));
    }
}

void TForm_AA_InToData_Excel3::BitBtn2Click()
{
    if (m_page == Page::Choose) {
        if (leaveChoosePage())
            showPage(Page::Map);
        return;
    }
    if (m_page == Page::Map)
        startImport();
}

// The file is checked again because it may have been moved or deleted since it was chosen. The
// conditions run from left to right: the sheet is read only when the workbook could be opened.
// SheetQuery is replaced only after a complete read, so a failure keeps the sheet read before.
bool TForm_AA_InToData_Excel3::leaveChoosePage()
{
    if (Edit1->text().isEmpty()) {
        MessageBoxes::information(this, u"请选择您要导入的文件！"_s);
        Edit1->setFocus();
        return false;
    }
    if (!QFileInfo(Edit1->text()).isFile()) {
        MessageBoxes::information(this, u"您要导入的文件不存在，请重新选择！"_s);
        Edit1->setFocus();
        return false;
    }
    if (ComboBox1->currentIndex() < 0) {
        MessageBoxes::information(this, u"请选择您要导入的工作表！"_s);
        ComboBox1->setFocus();
        return false;
    }
    XlsWorkbook workbook;
    WorkbookSheet sheet;
    if (WorkbookConnection.isEmpty() || !workbook.open(WorkbookConnection)
        || !workbook.readSheet(ComboBox1->currentText(), &sheet)) {
        MessageBoxes::information(this, u"您要导入的文件错误，请重新选择！"_s);
        Edit1->setFocus();
        return false;
    }
    SheetQuery = std::move(sheet);
    fillMapping();
    return true;
}

// Builds the grid anew each time the first page is left, so a changed kind, file or sheet takes
// effect and matches made by hand before are dropped. The rows must be set before the boxes, as
// each box is attached to an index of the model that setRows fills.
void TForm_AA_InToData_Excel3::fillMapping()
{
    const QStringList fields = systemFields(ImportKind);
    const QStringList pickList = QStringList { QString() } + SheetQuery.captions;
    DataSet rows;
    rows.addField(u"field"_s, DataSet::FieldType::Text);
    rows.addField(u"column"_s, DataSet::FieldType::Text);
    for (const QString &field : fields)
        rows.appendRow({ field, QString() });
    ValueListEditor1->setRows(std::move(rows));
    for (int row = 0; row < fields.size(); ++row) {
        const QString &field = fields.at(row);
        auto *value = new QComboBox(ValueListEditor1);
        value->setMaxVisibleItems(20);
        value->addItems(pickList);
        // Tells eventFilter which row a key belongs to when the box has the focus, since the
        // grid's current row may be another one.
        value->setProperty("mappingRow", row);
        value->installEventFilter(this);
        ValueListEditor1->setIndexWidget(ValueListEditor1->model()->index(row, 1), value);
        for (qsizetype column = 0; column < SheetQuery.captions.size(); ++column) {
            const QString &caption = SheetQuery.captions.at(column);
            // A caption matches with or without the star: a column "名称" is paired with "*名称". The
            // first matching column wins if captions repeat. Item 0 of the box is the empty
            // choice, so column 2 is item 3.
            if (caption == field || u"*"_s + caption == field) {
                value->setCurrentIndex(int(column) + 1);
                break;
            }
        }
    }
}

// Backspace and Delete on the mapping page undo a match by choosing the empty item. A combo box
// names its row through the property; the grid has no such property, so its current row counts. A
// handled key goes no further.
bool TForm_AA_InToData_Excel3::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_page == Page::Map && !m_importing) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            const QVariant row = watched->property("mappingRow");
            const int current = row.isValid() ? row.toInt() : ValueListEditor1->currentIndex().row();
            if (QComboBox *value = current >= 0 ? valueBox(current) : nullptr) {
                value->setCurrentIndex(0);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Checks all starred fields before anything is cleared or sent, so a refused start leaves the
// earlier results in place. showPage hides the progress bar, which is why it runs before the bar
// is shown.
void TForm_AA_InToData_Excel3::startImport()
{
    for (int row = 0; row < ValueListEditor1->count(); ++row) {
        if (ValueListEditor1->text(row, 0).contains(u'*') && valueBox(row)->currentText().isEmpty()) {
            MessageBoxes::information(this, u"带*号的为必选字段，请重新选择！"_s);
            return;
        }
    }
    clearLines(ListView3);
    clearLines(ListView2);
    showPage(Page::Results);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    ImportRows();
}

// ImportRows processes events between rows, so whatever could change the mapping or start a second
// import is switched off here. BitBtn4 being disabled is also the sign by which closeEvent and
// reject refuse to close. The next button stays off in both states, as the results are the last
// page.
void TForm_AA_InToData_Excel3::setImporting(bool importing)
{
    m_importing = importing;
    BitBtn1->setEnabled(!importing);
    BitBtn2->setEnabled(false);
    BitBtn4->setEnabled(!importing);
    ValueListEditor1->setEnabled(!importing);
    ListView3->setEnabled(!importing);
    ListView2->setEnabled(!importing);
    BitBtn3->setVisible(importing);
    BitBtn3->setEnabled(importing);
    ProgressBar1->setVisible(importing);
}

void TForm_AA_InToData_Excel3::ImportRows()
{
    ClientSession &session = Session();
    StopRequested = false;
    setImporting(true);
    const int newBusiness = RadioButton1->isChecked() ? 1 : 0;
    // The mapped rows of the list, in list order: the field sent and the sheet column its value comes from.
    QList<std::pair<QString, qsizetype>> mapped;
    // Fields left empty are not sent at all. The column positions are looked up once here and hold
    // for every record.
    for (int row = 0; row < ValueListEditor1->count(); ++row) {
        const qsizetype column = SheetQuery.column(valueBox(row)->currentText());
        if (!valueBox(row)->currentText().isEmpty() && column >= 0)
            mapped.append({ ValueListEditor1->text(row, 0), column });
    }
    ProgressBar1->setRange(0, int(SheetQuery.records.size()));
    ProgressBar1->setValue(0);
    // A few rows are sent ahead of their answers, which come back in the order the rows went: the server stores
    // the rows that wait together in one commit. Nothing else uses the connection meanwhile (the main window's
    // timers are stopped while the wizard is open). A row whose sending failed has no request.
    struct SentRow
    {
        int rowNumber;
        std::optional<qint64> requestId;
    };
    std::deque<SentRow> inFlight;
    // Takes the oldest row sent and waits for its answer. Answers come in sending order, so the
    // front entry is always the one that the next reply belongs to. A row that was never sent has
    // no request id and goes straight to the failure list, in its proper place.
    const auto listAnswer = [&] {
        const SentRow sent = inFlight.front();
        inFlight.pop_front();
        // The reason the server gave, empty when the row was imported; none when the call or its reply failed.
        std::optional<QString> message;
        try {
            // A reply that cannot be read (an empty one too) fails as RequestError.
            if (sent.requestId && session.ServerProxy)
                message = session.ServerProxy->receiveInputData(*sent.requestId).message;
        } catch (const MessageError &) {
            message.reset();
        }
        const QString rowText = u"行("_s + QString::number(sent.rowNumber) + u")"_s;
        // Three outcomes meet here: an empty message is success, a text is the server's refusal
        // and is appended to the line, and no message at all gives a bare failure line such as
        // "导入失败！行(5)".
        if (message && message->isEmpty())
            addLine(ListView3, u"导入成功！"_s + rowText);
        else
            addLine(ListView2, u"导入失败！"_s + rowText + message.value_or(QString()));
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // Keeps the window painted and the stop button live between two rows.
        QCoreApplication::processEvents();
    };
    // Rows are numbered as in the spreadsheet, where row 1 holds the captions; the first record is
    // therefore reported as row 2.
    int rowNumber = 2;
    for (const QStringList &record : std::as_const(SheetQuery.records)) {
        // Stopping sends no further row; the rows already sent are answered and listed.
        if (StopRequested)
            break;
        ImportRowRequest row { ImportKind, int(mapped.size()), session.CurrentStaffId, rowNumber, newBusiness, {}, {} };
        for (const auto &[field, column] : std::as_const(mapped)) {
            row.captions.append(field);
            // Captions and cells are filled in step, so both have the mapped.size() entries
            // announced in the request. value() gives an empty text for a column the record lacks.
            row.cells.append(record.value(column).trimmed());
        }
        SentRow sent { rowNumber, std::nullopt };
        try {
            if (session.ServerProxy)
                sent.requestId = session.ServerProxy->sendInputData(row);
        } catch (const MessageError &) {
            sent.requestId.reset();
        }
        // Queued even when sending failed, so that every row taken up gets exactly one result line
        // and one step of the progress bar.
        inFlight.push_back(sent);
        ++rowNumber;
        // Once the queue is full, each row sent is followed by one answer. With a limit of 3, rows
        // 2, 3 and 4 go out, row 2 is answered, then row 5 goes out and row 3 is answered.
        if (inFlight.size() >= rowsInFlight)
            listAnswer();
    }
    // Runs after a stop as well: replies left unread would otherwise be taken for the answers to
    // later requests on the same connection.
    while (!inFlight.empty())
        listAnswer();
    setImporting(false);
    if (ListView2->count() > 0)
        writeErrorLog(failureLines());
}

void TForm_AA_InToData_Excel3::BitBtn3Click()
{
    // Only sets a flag, which ImportRows checks before the next row. The click arrives through
    // processEvents inside that loop, so the import is still running when this returns.
    StopRequested = true;
    BitBtn3->setEnabled(false);
}

// One file per day and kind: a day's failures for kind 1 gather in a file ending in "-1.txt", in
// the ErrorLog folder under ExeDir.
QString TForm_AA_InToData_Excel3::errorLogPath() const
{
    return QDir(Session().ExeDir)
        .filePath(u"ErrorLog/"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u"-"_s + QString::number(ImportKind)
            + u".txt"_s);
}

void TForm_AA_InToData_Excel3::writeErrorLog(const QStringList &failures)
{
    const QString path = errorLogPath();
    QFile file(path);
    // ReadWrite creates a missing file and keeps the content of an existing one; reading is needed
    // to look at its last byte.
    bool written = QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::ReadWrite);
    if (written) {
        QByteArray text;
        // A batch added to an earlier one starts on a line of its own.
        if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n")
            text += '\n';
        const QString stamp = u"【"_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u"】"_s;
        for (const QString &failure : failures)
            text += (failure + stamp).toUtf8() + '\n';
        // The check above may have left the position before the end, so it is set to the end again
        // before the whole batch is written in one go.
        written = file.seek(file.size()) && file.write(text) == text.size();
    }
    if (!written)
        MessageBoxes::information(this, u"错误日志无法写入："_s + QDir::toNativeSeparators(path));
}

QStringList TForm_AA_InToData_Excel3::successLines() const
{
    return listLines(ListView3);
}

QStringList TForm_AA_InToData_Excel3::failureLines() const
{
    return listLines(ListView2);
}

void TForm_AA_InToData_Excel3::ExportSuccess()
{
    exportLines(successLines(), u"InDataSuccess.txt"_s);
}

void TForm_AA_InToData_Excel3::ExportErrors()
{
    exportLines(failureLines(), u"InDataError.txt"_s);
}

void TForm_AA_InToData_Excel3::exportLines(const QStringList &lines, const QString &fileName)
{
    // Nothing listed means no file is written, and an export made earlier stays untouched.
    if (lines.isEmpty())
        return;
    const QString path = QDir(Session().ExeDir).filePath(fileName);
    QSaveFile file(path);
    const QByteArray text = (lines.join(u'\n') + u'\n').toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export keeps the previous file whole. A successful one replaces it rather than adding to it.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        MessageBoxes::information(this, u"导出文件无法写入："_s + QDir::toNativeSeparators(path));
        return;
    }
    if (OpenFile)
        OpenFile(path);
}

// Going back keeps the sheet and the matches: from the results the same mapping can be corrected
// and sent again. Only leaving the first page forward rebuilds it.
void TForm_AA_InToData_Excel3::BitBtn1Click()
{
    if (m_page == Page::Results)
        showPage(Page::Map);
    else if (m_page == Page::Map)
        showPage(Page::Choose);
}

void TForm_AA_InToData_Excel3::closeEvent(QCloseEvent *event)
{
    // While rows are being sent the window stays: the stop button ends the import between two rows.
    if (!BitBtn4->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape calls reject directly without a close event, so the guard in closeEvent alone would not
// keep the window open during an import.
void TForm_AA_InToData_Excel3::reject()
{
    if (BitBtn4->isEnabled())
        QDialog::reject();
}
