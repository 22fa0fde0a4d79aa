/*
 * Shows one bill read-only in tabs built from a declaration: record pages lay out labelled fields,
 * list pages hold a grid. The constructor builds all widgets without querying; the first data is
 * fetched when the dialog is shown, so BillId has to be set before that. One query fills the
 * fields of all record pages, while a list page is queried each time its tab comes to the front.
 * Tabs, m_pageWidgets and the declared pages share one index, and boxes are found again by object
 * name, made from the field name.
 */
#include "templates/BillViewer.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// A check box that shows a flag and takes no change, by mouse or key.
class ReadOnlyFlag : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    // Clicks and the space key go through this step, so leaving it empty blocks them, while
    // setChecked() in showRecord() still works.
    void nextCheckState() override { }
};

// Only one full-width colon at the end is cut: "单据编号：" becomes "单据编号".
QString withoutColon(const QString &caption)
{
    return caption.endsWith(u'：') ? caption.chopped(1) : caption;
}
} // namespace

BillViewer::BillViewer(QWidget *owner, const QString &name, const QString &caption) : QDialog(owner, fixedDialogFlags)
{
    setObjectName(name);
    setWindowTitle(caption);
}

ViewerField viewerFlag(const QString &caption, const QString &field)
{
    return { caption, field, ViewerField::Kind::Flag };
}

// A memo has no label; its hint is kept as the caption and appears as placeholder and tool tip.
ViewerField viewerMemo(const QString &hint, const QString &field)
{
    return { hint, field, ViewerField::Kind::Memo };
}

// The span counts places of two grid columns each, so a span of 2 gives the label one column and
// the box three.
ViewerField viewerWide(const QString &caption, const QString &field, int span)
{
    return { caption, field, ViewerField::Kind::Line, span };
}

QList<QList<ViewerField>> viewerRows(const QList<ViewerField> &fields, int perRow)
{
    QList<QList<ViewerField>> rows;
    // Seven fields at three per row give rows of 3, 3 and 1. perRow has to be positive, or the
    // loop would not advance.
    for (qsizetype i = 0; i < fields.size(); i += perRow)
        rows.append(fields.mid(i, perRow));
    return rows;
}

// The base takes its name and caption before the declaration is moved, so the body reads
// m_declaration only.
DeclaredBillViewer::DeclaredBillViewer(QWidget *owner, BillViewerDeclaration declaration)
    : BillViewer(owner, declaration.objectName, declaration.caption), m_declaration(std::move(declaration))
{
    setMinimumSize(850, 500);
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    PageControl1->setAccessibleName(m_declaration.caption);
    for (int index = 0; index < m_declaration.pages.size(); ++index) {
        const ViewerPage &page = m_declaration.pages.at(index);
        QWidget *widget = nullptr;
        if (page.isList()) {
            auto *list = named(new ListView(PageControl1), page.gridName);
            list->setAccessibleName(page.caption);
            list->setColumns(page.columns);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            widget = list;
        } else {
            widget = recordPage(page, index);
        }
        // Appended in page order for both kinds of page; fieldBox() and tabList() rely on the
        // index matching the tab.
        m_pageWidgets.append(widget);
        PageControl1->addTab(widget, page.caption);
    }
    BitBtn1 = plainButton(u"退出(&C)"_s, this, u"BitBtn1"_s);
    BitBtn1->setAccessibleName(u"退出"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs are added, because adding the first one already changes the current
    // tab and would start a query before the opener could set BillId. Record pages need nothing on
    // a switch, as loadRecord() fills them together.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_declaration.pages.value(page).isList())
            LoadViewerTab(page);
    });
    resize(1040, 640);
}

QWidget *DeclaredBillViewer::recordPage(const ViewerPage &page, int index)
{
    auto *widget = new QWidget(PageControl1);
    auto *grid = new QGridLayout(widget);
    // At least one column, since the section's place is found by dividing by this number.
    const int columns = std::max(1, page.sectionColumns);
    bool filled = false; // memos take the page's height, other sections keep to the top
    for (int s = 0; s < page.sections.size(); ++s) {
        const ViewerSection &section = page.sections.at(s);
        const bool memos = std::ranges::any_of(section.rows, [](const QList<ViewerField> &row) {
            return std::ranges::any_of(
                row, [](const ViewerField &field) { return field.kind == ViewerField::Kind::Memo; });
        });
        // With two columns, section 3 lands in row 1, column 1. An empty alignment lets a memo
        // section fill its cell, where the others keep their own height at the top.
        grid->addWidget(
            sectionOf(section, widget, index), s / columns, s % columns, memos ? Qt::Alignment() : Qt::AlignTop);
        if (memos) {
            grid->setRowStretch(s / columns, 1);
            filled = true;
        }
    }
    // The stretch goes to a row past the last section, which soaks up the spare height and keeps
    // the sections at the top.
    if (!filled)
        grid->setRowStretch(grid->rowCount(), 1);
    return widget;
}

// A section's grid: each row's fields left to right, a label and its box taking two columns per place.
QWidget *DeclaredBillViewer::sectionOf(const ViewerSection &section, QWidget *parent, int page)
{
    QWidget *block = section.title.isEmpty() ? new QWidget(parent) : new QGroupBox(section.title, parent);
    auto *grid = new QGridLayout(block);
    if (section.title.isEmpty())
        grid->setContentsMargins(0, 0, 0, 0);
    for (int row = 0; row < section.rows.size(); ++row) {
        int place = 0;
        QHBoxLayout *flags = nullptr; // a row's flags share its width, whatever the places of the other rows
        // The name test below searches the whole dialog and works during building because each
        // block already has its page, and through it the dialog, as ancestor. A field by_op met
        // first on page 0 keeps its name, and on page 1 it becomes by_op_1.
        for (const ViewerField &field : section.rows.at(row)) {
            // A field shown on an earlier page too gets the page's number after its name.
            const QString name
                = findChild<QWidget *>(field.field) ? u"%1_%2"_s.arg(field.field).arg(page) : field.field;
            switch (field.kind) {
            case ViewerField::Kind::Flag: {
                QCheckBox *flag = named(new ReadOnlyFlag(field.caption, block), name);
                flag->setAccessibleName(field.caption);
                flag->setFocusPolicy(Qt::NoFocus);
                // The first flag opens a layout reaching to the grid's right edge and later flags
                // of the row join it. Flags do not advance the place, so other fields of the row
                // belong before them.
                if (!flags) {
                    flags = new QHBoxLayout;
                    grid->addLayout(flags, row, place * 2, 1, -1);
                }
                flags->addWidget(flag, 1);
                break;
            }
            case ViewerField::Kind::Memo: {
                auto *memo = named(new QPlainTextEdit(block), name);
                memo->setReadOnly(true);
                memo->setPlaceholderText(field.caption);
                memo->setToolTip(field.caption);
                memo->setAccessibleName(field.caption);
                // Tab moves on to the next box instead of being held by the text area.
                memo->setTabChangesFocus(true);
                grid->addWidget(memo, row, place * 2, 1, 2);
                grid->setRowStretch(row, 1);
                ++place;
                break;
            }
            case ViewerField::Kind::Line: {
                auto *box = named(new QLineEdit(block), name);
                box->setReadOnly(true);
                box->setAccessibleName(withoutColon(field.caption));
                auto *label = new QLabel(field.caption, block);
                label->setBuddy(box);
                if (field.colour.isValid()) {
                    for (QWidget *widget : std::initializer_list<QWidget *> { label, box }) {
                        QPalette palette = widget->palette();
                        // The label draws with WindowText and the box with Text, so setting both
                        // roles colours either widget.
                        palette.setColor(QPalette::WindowText, field.colour);
                        palette.setColor(QPalette::Text, field.colour);
                        widget->setPalette(palette);
                    }
                }
                // Remembered so that hideGrossProfit() can hide the label along with its box.
                m_labels.insert(box, label);
                grid->addWidget(label, row, place * 2, Qt::AlignRight);
                // At place 0 with span 2 the label takes column 0 and the box columns 1 to 3; the
                // next field then starts at place 2, column 4.
                grid->addWidget(box, row, place * 2 + 1, 1, field.span * 2 - 1);
                place += field.span;
                break;
            }
            }
        }
    }
    // Odd columns hold the boxes and share the spare width, while the label columns stay as narrow
    // as their texts.
    for (int column = 1; column < grid->columnCount(); column += 2)
        grid->setColumnStretch(column, 1);
    return block;
}

QWidget *DeclaredBillViewer::fieldBox(const QString &field, int page) const
{
    // A negative page means the first page that has the field under its plain name; suffixed boxes
    // are not found this way.
    if (page < 0) {
        for (QWidget *widget : m_pageWidgets) {
            if (auto *box = widget->findChild<QWidget *>(field))
                return box;
        }
        return nullptr;
    }
    QWidget *widget = m_pageWidgets.value(page);
    if (!widget)
        return nullptr;
    const QString suffixed = u"%1_%2"_s.arg(field).arg(page);
    // On a given page the box may carry either name: by_op on page 2 matches "by_op" or "by_op_2".
    for (auto *box : widget->findChildren<QWidget *>()) {
        if (box->objectName() == field || box->objectName() == suffixed)
            return box;
    }
    return nullptr;
}

QLineEdit *DeclaredBillViewer::headBox(const QString &field) const
{
    // Null when the field is shown as a memo or a flag, or on no page at all.
    return qobject_cast<QLineEdit *>(fieldBox(field));
}

QLabel *DeclaredBillViewer::labelOf(const QWidget *box) const
{
    return m_labels.value(box);
}

ListView *DeclaredBillViewer::tabList(int page) const
{
    // Null for a record page and for an index outside the pages.
    return qobject_cast<ListView *>(m_pageWidgets.value(page));
}

// True only when data arrived: a list page needs an answered query, even one without rows, and a
// record page needs the bill itself.
bool DeclaredBillViewer::LoadViewerTab(int page)
{
    if (page < 0 || page >= m_declaration.pages.size())
        return false;
    const ViewerPage &shown = m_declaration.pages.at(page);
    if (!shown.isList())
        return loadRecord() == RecordState::Found;
    // The bill id is appended straight to the filter, so a declared filter has to end where a
    // number can follow, as in "billid=".
    const std::optional<DataSet> rows
        = queryRows({ 0, shown.view, u"*"_s, shown.key + u" asc"_s, 1, shown.filter + QString::number(BillId) });
    // A failed query empties the list too, so rows of an earlier load do not stay on show.
    tabList(page)->setRows(rows.value_or(DataSet()));
    return rows.has_value();
}

DeclaredBillViewer::RecordState DeclaredBillViewer::loadRecord()
{
    const QString &key = m_declaration.keyField;
    const std::optional<DataSet> record
        = queryRows({ 0, m_declaration.view, u"*"_s, key + u" asc"_s, 1, key + u'=' + QString::number(BillId) });
    // No answer and an answer without rows are kept apart, because sayBillMissing() words them
    // differently.
    m_record = !record ? RecordState::Failed : record->rowCount() == 0 ? RecordState::Missing : RecordState::Found;
    // Unless the bill was found, an empty set is shown, which clears the boxes of any earlier
    // record.
    showRecord(m_record == RecordState::Found ? *record : DataSet());
    return m_record;
}

void DeclaredBillViewer::showRecord(const DataSet &record)
{
    const bool found = record.rowCount() > 0;
    for (int index = 0; index < m_declaration.pages.size(); ++index) {
        for (const ViewerSection &section : m_declaration.pages.at(index).sections) {
            for (const QList<ViewerField> &row : section.rows) {
                for (const ViewerField &field : row) {
                    const QVariant value = found ? record.value(0, field.field) : QVariant();
                    // Looked up by page, so a field repeated on several pages is filled in each of
                    // its boxes.
                    QWidget *box = fieldBox(field.field, index);
                    if (auto *line = qobject_cast<QLineEdit *>(box))
                        line->setText(listCellText(value));
                    else if (auto *memo = qobject_cast<QPlainTextEdit *>(box))
                        memo->setPlainText(value.toString());
                    else if (auto *flag = qobject_cast<QCheckBox *>(box))
                        flag->setChecked(listFlagOn(value));
                }
            }
        }
    }
    // Called after the boxes are filled and only with a row present, so an override may read row 0
    // and change what is shown.
    if (found)
        recordShown(record);
}

void DeclaredBillViewer::recordShown(const DataSet &) { }

void DeclaredBillViewer::showEvent(QShowEvent *event)
{
    BillViewer::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window, and do not query again.
    if (event->spontaneous())
        return;
    const RecordState record = loadRecord();
    // Has to follow loadRecord(), which writes the profit into its boxes; here the text is cleared
    // again as well as hidden.
    hideGrossProfit();
    // A list page in front from the start was made current before the tab signal was connected, so
    // it is loaded here.
    if (m_declaration.pages.value(PageControl1->currentIndex()).isList())
        LoadViewerTab(PageControl1->currentIndex());
    if (record != RecordState::Found)
        QTimer::singleShot(0, this, &DeclaredBillViewer::sayBillMissing);
}

// An operator who holds the restriction and is no administrator sees neither the gross profit nor its label.
void DeclaredBillViewer::hideGrossProfit()
{
    if (m_declaration.profitRestriction.isEmpty() || !IsRestricted(m_declaration.profitRestriction))
        return;
    // Every page is searched, since the profit field may be repeated under a suffixed name.
    for (int page = 0; page < m_pageWidgets.size(); ++page) {
        if (auto *box = qobject_cast<QLineEdit *>(fieldBox(m_declaration.profitField, page))) {
            box->clear();
            box->hide();
            if (QLabel *label = labelOf(box))
                label->hide();
        }
    }
}

// A bill that is not there (deleted meanwhile, or not the operator's to see) leaves nothing to view.
void DeclaredBillViewer::sayBillMissing()
{
    // The dialog may have been closed before the timer fired, and then there is nothing left to
    // report.
    if (!isVisible())
        return;
    MessageBoxes::information(
        this, m_record == RecordState::Failed ? u"读取单据失败，请稍后重试！"_s : u"该单据不存在，可能已被删除！"_s);
    reject();
}
