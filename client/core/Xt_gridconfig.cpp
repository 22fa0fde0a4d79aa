#include "core/Xt_gridconfig.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_showbillinfo.h"
#include "core/Aa_staff_select2.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString TForm_XT_GridConfig::DefaultState = u"(配置状态：系统默认)"_s;
const QString TForm_XT_GridConfig::CustomState = u"(配置状态：自定义)"_s;

namespace {
constexpr int fieldRole = Qt::UserRole;
constexpr int alignmentRole = Qt::UserRole + 1;

QTreeWidgetItem *makeLine(const ColumnLayoutRow &row)
{
    auto *line = new QTreeWidgetItem;
    line->setText(0, row.defaultcaption);
    line->setText(1, row.colcaption);
    line->setText(2, QString::number(row.colwidth));
    line->setData(2, Qt::TextAlignmentRole, int(Qt::AlignCenter));
    line->setData(0, fieldRole, row.colname);
    line->setData(0, alignmentRole, row.alignment);
    return line;
}

QTreeWidget *makeList(QWidget *owner, const QString &name, const QString &secondCaption)
{
    auto *list = flatList(owner, name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels({ u"系统列名"_s, secondCaption, u"列宽"_s });
    list->headerItem()->setData(2, Qt::TextAlignmentRole, int(Qt::AlignCenter));
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    QPalette palette = list->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Highlight, QColor(0, 255, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    list->setPalette(palette);
    return list;
}

QToolButton *makeButton(QWidget *owner, const QString &name, const QString &caption)
{
    auto *button = toolButton(caption, owner, name);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QString quoted(const QString &text)
{
    return u"'"_s + QuoteSql(text) + u"'"_s;
}

// The proxy's reply message, or the fallback text when the call failed.
template<typename Call> QString replyOf(Call call, const QString &fallback)
{
    try {
        return Reply::fromWire(call()).message;
    } catch (const std::exception &) {
        return fallback;
    }
}
}

TForm_XT_GridConfig::TForm_XT_GridConfig(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_GridConfig"_s);
    setWindowTitle(u"表格列配置"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    ListView1 = makeList(this, u"ListView1"_s, u"系统列名"_s);
    ListView1->setToolTip(u"双击或鼠标直接拖动到已选列"_s);
    ListView2 = makeList(this, u"ListView2"_s, u"自定义列名"_s);
    Label4 = new QLabel(u"备选列(0)："_s, this);
    Label4->setObjectName(u"Label4"_s);
    Label7 = new QLabel(u"已选列(0)："_s, this);
    Label7->setObjectName(u"Label7"_s);
    Label1 = new QLabel(DefaultState, this);
    Label1->setObjectName(u"Label1"_s);
    SpeedButton1 = makeButton(this, u"SpeedButton1"_s, u"添加(&A)"_s);
    SpeedButton2 = makeButton(this, u"SpeedButton2"_s, u" 删除(&R)"_s);
    SpeedButton3 = makeButton(this, u"SpeedButton3"_s, u"上移(&U)"_s);
    SpeedButton4 = makeButton(this, u"SpeedButton4"_s, u"下移(&D)"_s);
    SpeedButton6 = makeButton(this, u"SpeedButton6"_s, u"复制操作员列配置>>"_s);
    SpeedButton7 = makeButton(this, u"SpeedButton7"_s, u"恢复系统默认列配置>>"_s);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit1 = new QLineEdit(u"0"_s, this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setToolTip(u"输入已选列宽度"_s);
    BitBtn1 = plainButton(u"保存(&S)"_s, this, u"BitBtn1"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QToolButton *button : { SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4 })
        middle->addWidget(button);
    middle->addStretch();
    auto *edits = new QHBoxLayout;
    edits->addWidget(new QLabel(u"自定义列名："_s, this));
    edits->addWidget(Edit2);
    edits->addWidget(new QLabel(u"列宽："_s, this));
    edits->addWidget(Edit1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addWidget(SpeedButton6);
    bottom->addWidget(SpeedButton7);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn3);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(Label7, 0, 2);
    grid->addWidget(ListView1, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(ListView2, 1, 2);
    grid->addLayout(edits, 2, 2);
    grid->addLayout(bottom, 3, 0, 1, 3);
    setFixedSize(829, 468);

    for (QTreeWidget *list : { ListView1, ListView2 })
        list->viewport()->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_XT_GridConfig::AddClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TForm_XT_GridConfig::AddClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_XT_GridConfig::RemoveClick);
    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, &TForm_XT_GridConfig::RemoveClick);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { MoveClick(-1); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { MoveClick(1); });
    connect(ListView2, &QTreeWidget::currentItemChanged, this, &TForm_XT_GridConfig::chosenChanged);
    connect(Edit2, &QLineEdit::textEdited, this, &TForm_XT_GridConfig::captionEdited);
    connect(Edit1, &QLineEdit::textEdited, this, &TForm_XT_GridConfig::widthEdited);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm_XT_GridConfig::CopyClick);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm_XT_GridConfig::RestoreClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_XT_GridConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    fill(ListView1, ColumnLayouts::readLocal(u"g_config"_s, GridName));
    // A layout that cannot be read counts as none: the editor starts from the default.
    const std::optional<ColumnLayout> own = ColumnLayouts::readOwn(GridName);
    if (own && !own->isEmpty()) {
        fill(ListView2, *own);
        Label1->setText(CustomState);
    } else {
        fill(ListView2, ColumnLayouts::readLocal(u"g_default"_s, GridName));
        Label1->setText(DefaultState);
    }
}

void TForm_XT_GridConfig::fill(QTreeWidget *list, const ColumnLayout &layout)
{
    list->clear();
    for (const ColumnLayoutRow &row : layout)
        list->addTopLevelItem(makeLine(row));
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    refresh();
}

ColumnLayout TForm_XT_GridConfig::ChosenColumns() const
{
    ColumnLayout layout;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *line = ListView2->topLevelItem(i);
        layout.append({ i, line->data(0, fieldRole).toString(), line->text(0), line->text(1), line->text(2).toInt(),
            line->data(0, alignmentRole).toInt() });
    }
    return layout;
}

void TForm_XT_GridConfig::insertChosen(const QTreeWidgetItem *line, int row)
{
    const QString field = line->data(0, fieldRole).toString();
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        if (ListView2->topLevelItem(i)->data(0, fieldRole).toString() == field)
            return;
    }
    QTreeWidgetItem *copy = line->clone();
    ListView2->insertTopLevelItem(std::clamp(row, 0, ListView2->topLevelItemCount()), copy);
    ListView2->setCurrentItem(copy);
    ListView2->setFocus();
    ListView2->scrollToItem(copy);
    refresh();
}

void TForm_XT_GridConfig::AddClick()
{
    if (QTreeWidgetItem *line = ListView1->currentItem())
        insertChosen(line, ListView2->topLevelItemCount());
}

void TForm_XT_GridConfig::RemoveClick()
{
    if (QTreeWidgetItem *line = ListView2->currentItem()) {
        delete line;
        refresh();
    }
}

void TForm_XT_GridConfig::MoveClick(int step)
{
    QTreeWidgetItem *line = ListView2->currentItem();
    if (!line)
        return;
    const int from = ListView2->indexOfTopLevelItem(line);
    const int to = from + step;
    if (to < 0 || to >= ListView2->topLevelItemCount())
        return;
    ListView2->takeTopLevelItem(from);
    ListView2->insertTopLevelItem(to, line);
    ListView2->setCurrentItem(line);
    refresh();
}

void TForm_XT_GridConfig::DropLine(QTreeWidget *source, QTreeWidgetItem *line, QTreeWidget *target, int row)
{
    if (!source || !line || !target)
        return;
    if (source == ListView1 && target == ListView2) {
        insertChosen(line, row);
    } else if (source == ListView2 && target == ListView2) {
        const int from = ListView2->indexOfTopLevelItem(line);
        if (from < 0)
            return;
        ListView2->takeTopLevelItem(from);
        ListView2->insertTopLevelItem(std::clamp(row, 0, ListView2->topLevelItemCount()), line);
        ListView2->setCurrentItem(line);
        ListView2->setFocus();
        ListView2->scrollToItem(line);
        refresh();
    } else if (source == ListView2 && target == ListView1) {
        delete line;
        refresh();
    }
}

void TForm_XT_GridConfig::chosenChanged()
{
    const QTreeWidgetItem *line = ListView2->currentItem();
    if (!line)
        return;
    m_showing = true;
    Edit2->setText(line->text(1));
    Edit1->setText(line->text(2));
    m_showing = false;
}

void TForm_XT_GridConfig::captionEdited(const QString &text)
{
    // An empty caption keeps the line's previous one.
    if (m_showing || text.isEmpty())
        return;
    if (QTreeWidgetItem *line = ListView2->currentItem())
        line->setText(1, text);
}

void TForm_XT_GridConfig::widthEdited(const QString &text)
{
    if (m_showing)
        return;
    bool ok = false;
    const int width = text.trimmed().toInt(&ok);
    if (!ok || width < 0)
        Edit1->setText(u"80"_s);
    if (QTreeWidgetItem *line = ListView2->currentItem())
        line->setText(2, QString::number(Edit1->text().trimmed().toInt()));
}

void TForm_XT_GridConfig::refresh()
{
    Label4->setText(u"备选列("_s + QString::number(ListView1->topLevelItemCount()) + u")："_s);
    Label7->setText(u"已选列("_s + QString::number(ListView2->topLevelItemCount()) + u")："_s);
    const std::pair<QTreeWidget *, QColor> stripes[]
        = { { ListView1, QColor(231, 242, 245) }, { ListView2, QColor(255, 240, 244) } };
    for (const auto &[list, colour] : stripes) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            for (int c = 0; c < 3; ++c)
                list->topLevelItem(i)->setBackground(c, i % 2 ? QBrush(colour) : QBrush());
        }
    }
}

bool TForm_XT_GridConfig::SaveClick()
{
    if (ListView2->topLevelItemCount() == 0) {
        InfoBox(u"已选列不能为空，请添加！"_s);
        return false;
    }
    const ColumnLayout layout = ChosenColumns();
    QJsonArray request { QString::number(Session().CurrentStaffId), GridName, QString::number(layout.size()) };
    for (const ColumnLayoutRow &row : layout) {
        request.append(quoted(row.defaultcaption) + u","_s + quoted(row.colcaption) + u","_s
            + QString::number(row.colwidth) + u","_s + quoted(row.colname) + u","_s + QString::number(row.alignment)
            + u","_s + QString::number(row.colno));
    }
    const QString message = replyOf([&] { return Session().ServerProxy->XT_ColCfg(request); }, u"保存失败！"_s);
    if (!message.isEmpty()) {
        InfoBox(message);
        return false;
    }
    Saved = true;
    accept();
    return true;
}

void TForm_XT_GridConfig::RestoreClick()
{
    if (!MessageBoxes::question(this, u"是否确定恢复系统默认列配置？"_s))
        return;
    const QJsonArray request { u"aa_stafflvcfg"_s,
        ColumnLayouts::ownRowsCondition(Session().CurrentStaffId, GridName) };
    const QString failed = u"恢复系统默认列配置失败！"_s;
    if (!replyOf([&] { return Session().ServerProxy->AA_Delete1(request); }, failed).isEmpty()) {
        InfoBox(failed);
        return;
    }
    fill(ListView2, ColumnLayouts::readLocal(u"g_default"_s, GridName));
    Label1->setText(DefaultState);
}

void TForm_XT_GridConfig::CopyClick()
{
    if (Label1->text() == DefaultState) {
        InfoBox(u"当前为系统默认列配置，不能复制！"_s);
        return;
    }
    if (!MessageBoxes::question(this, u"复制操作员列配置将删除原有操作员的列配置，是否继续？"_s))
        return;
    QString failures;
    {
        TForm_AA_Staff_Select2 picker(this);
        picker.StaffRole = 3;
        picker.exec();
        if (picker.Chosen == 1) {
            const QString own = QString::number(Session().CurrentStaffId);
            for (const TForm_AA_Staff_Select2::Staff &staff : picker.ticked()) {
                const QJsonArray request { own, staff.id, GridName };
                const QString message
                    = replyOf([&] { return Session().ServerProxy->XT_ColCopy(request); }, u"复制失败！"_s);
                if (!message.isEmpty())
                    failures += TForm_AA_ShowBillInfo::FailureLine(staff.name, message);
            }
        }
    }
    if (failures.isEmpty()) {
        InfoBox(u"复制成功！"_s);
        return;
    }
    TForm_AA_ShowBillInfo list(this);
    list.Memo1->setPlainText(failures);
    list.exec();
}

bool TForm_XT_GridConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1->setFocus();
            return true;
        }
    }
    for (QTreeWidget *target : { ListView1, ListView2 }) {
        if (watched != target->viewport())
            continue;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->source() == ListView1 || drag->source() == ListView2) {
                drag->acceptProposedAction();
                return true;
            }
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            auto *source = qobject_cast<QTreeWidget *>(drop->source());
            if (source != ListView1 && source != ListView2)
                return false;
            // The drop row: the line under the mouse, or after the last line.
            const QModelIndex under = target->indexAt(drop->position().toPoint());
            const int row = under.isValid() ? under.row() : target->topLevelItemCount();
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            DropLine(source, source->currentItem(), target, row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
