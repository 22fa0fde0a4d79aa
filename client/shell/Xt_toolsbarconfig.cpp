#include "shell/Xt_toolsbarconfig.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "shell/FormRegistry.h"
#include "shell/ShellWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int pictureRole = Qt::UserRole;
constexpr int pictureCount = 47;
const QString entryFormat = u"application/x-veltra-toolbar-entry"_s;
const QString fieldList = u"opid,menuitem,btnno,imageno,btnflag"_s;

// Where the drag under way was dropped.
QPointer<QTreeWidget> dropTarget;
int dropTargetRow = -1;

QIcon drawnPicture(int number)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((number * 37) % 360, 160, 200));
    painter.drawRoundedRect(1, 1, 14, 14, 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(number % 100));
    return QIcon(pixmap);
}

QTreeWidgetItem *entryAt(const QTreeWidget *list, int row)
{
    return row >= 0 && row < list->topLevelItemCount() ? list->topLevelItem(row) : nullptr;
}

bool isSeparator(const QTreeWidgetItem *entry)
{
    return entry->text(1) == TForm_XT_Toolsbarconfig::separatorName;
}
}

QList<QIcon> ToolbarPictures()
{
    QList<QIcon> pictures;
    const QStyle *style = QApplication::style();
    for (int kind = int(QStyle::SP_TitleBarMenuButton); kind <= int(QStyle::SP_RestoreDefaultsButton); ++kind) {
        if (pictures.size() == pictureCount)
            break;
        const QPixmap pixmap = style->standardIcon(QStyle::StandardPixmap(kind)).pixmap(16, 16);
        if (!pixmap.isNull())
            pictures.append(QIcon(pixmap));
    }
    while (pictures.size() < pictureCount)
        pictures.append(drawnPicture(int(pictures.size())));
    return pictures;
}

QAction *FindMenuItem(const QMenuBar *menu, const QString &name, bool *visible)
{
    if (!menu || name.isEmpty())
        return nullptr;
    // Three levels: the menus, their items, and the items of submenus.
    const std::function<QAction *(const QList<QAction *> &, int, bool)> search
        = [&](const QList<QAction *> &items, int level, bool holdersVisible) -> QAction * {
        for (QAction *item : items) {
            if (item->isSeparator())
                continue;
            const bool shown = holdersVisible && item->isVisible();
            if (item->objectName() == name) {
                if (visible)
                    *visible = shown;
                return item;
            }
            if (level < 3 && item->menu()) {
                if (QAction *found = search(item->menu()->actions(), level + 1, shown))
                    return found;
            }
        }
        return nullptr;
    };
    return search(menu->actions(), 1, true);
}

void BuildToolbar(QWidget *mainWindow)
{
    ShellWindow *shell = ShellWindow::of(mainWindow);
    if (!shell)
        return;
    const ShellWindow::Toolbar main = shell->toolbar();
    const QList<QAction *> old = main.bar->actions();
    main.bar->clear();
    qDeleteAll(old);
    main.buttons.fill({});

    const std::optional<DataSet> found = QueryTable(
        0, u"aa_stafftoolsbarbtn"_s, u"*"_s, u"btnno asc"_s, 1, u"opid="_s + QString::number(Session().CurrentStaffId));
    if (!found)
        return;
    const DataSet &rows = *found;

    int entries = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const int number = rows.value(row, u"btnno"_s).toInt();
        const int picture = rows.value(row, u"imageno"_s).toInt();
        const QString name = rows.value(row, u"menuitem"_s).toString();
        bool visible = false;
        QAction *item = FindMenuItem(main.menu, name, &visible);
        QAction *button = nullptr;
        if (rows.value(row, u"btnflag"_s).toInt() != 0) {
            button = main.bar->addSeparator();
        } else if (item && visible && !item->menu()) {
            button = main.bar->addAction(u" "_s + item->text() + u" "_s);
            if (picture >= 0 && picture < main.pictures.size())
                button->setIcon(main.pictures.at(picture));
            button->setEnabled(item->isEnabled());
            QObject::connect(button, &QAction::triggered, item, [item] { item->trigger(); });
        }
        if (!button)
            continue;
        ++entries;
        button->setObjectName(u"ToolButton%1"_s.arg(number));
        if (number >= 0 && std::size_t(number) < main.buttons.size())
            main.buttons.at(std::size_t(number)) = button;
    }
    main.band->setVisible(entries > 0);
    main.line->setVisible(entries == 0);
}

void registerToolbarForms()
{
    if (!FormRegistry::hasForm(u"TForm_XT_Toolsbarconfig"_s))
        FormRegistry::addForm(
            u"TForm_XT_Toolsbarconfig"_s, [](QWidget *owner) { return new TForm_XT_Toolsbarconfig(owner); });
    if (!FormRegistry::hasCommand(u"BuildToolbar"_s))
        FormRegistry::addCommand(u"BuildToolbar"_s, &BuildToolbar);
}

ToolbarEntryList::ToolbarEntryList(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setColumnCount(2);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->resizeSection(1, 1);
    setStyleSheet(u"QTreeWidget::item:selected { background: aqua; color: black; }"_s);
}

int ToolbarEntryList::dropRow(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    return index.isValid() ? index.row() : topLevelItemCount();
}

void ToolbarEntryList::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions)
    QTreeWidgetItem *entry = currentItem();
    if (!entry)
        return;
    const int row = indexOfTopLevelItem(entry);
    auto *data = new QMimeData;
    data->setData(entryFormat, QByteArray::number(row));
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    dropTarget = nullptr;
    dropTargetRow = -1;
    drag->exec(Qt::MoveAction);
    QTreeWidget *target = dropTarget;
    dropTarget = nullptr;
    Q_EMIT dragEnded(row, target, dropTargetRow);
}

void ToolbarEntryList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(entryFormat))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ToolbarEntryList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(entryFormat))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ToolbarEntryList::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(entryFormat)) {
        event->ignore();
        return;
    }
    // The entries move when the drag ends, in the editor; the list itself changes nothing here.
    dropTarget = this;
    dropTargetRow = dropRow(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

TForm_XT_Toolsbarconfig_Edit1::TForm_XT_Toolsbarconfig_Edit1(QWidget *owner)
    : QDialog(owner),
      ComboBoxEx1(named(new QComboBox(this), u"ComboBoxEx1"_s)),
      BitBtn1(named(new QPushButton(u"确定(&O)"_s, this), u"BitBtn1"_s)),
      BitBtn2(named(new QPushButton(u"取消(&C)"_s, this), u"BitBtn2"_s))
{
    setObjectName(u"Form_XT_Toolsbarconfig_Edit1"_s);
    setWindowTitle(u"修改图片"_s);
    ComboBoxEx1->setEditable(false);
    ComboBoxEx1->setIconSize(QSize(16, 16));
    auto *label = new QLabel(u"图片样式："_s, this);
    label->setBuddy(ComboBoxEx1);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(ComboBoxEx1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    setFixedSize(280, 110);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_XT_Toolsbarconfig_Edit1::OKClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_XT_Toolsbarconfig_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ComboBoxEx1->clear();
    ComboBoxEx1->addItem(QString());
    for (const QIcon &picture : std::as_const(PictureList))
        ComboBoxEx1->addItem(picture, QString());
    ComboBoxEx1->setCurrentIndex(qBound(0, CurrentPicture + 1, ComboBoxEx1->count() - 1));
    ComboBoxEx1->setFocus();
}

void TForm_XT_Toolsbarconfig_Edit1::OKClick()
{
    ChosenItem = ComboBoxEx1->currentIndex();
    QDialog::done(Accepted);
}

void TForm_XT_Toolsbarconfig_Edit1::done(int result)
{
    // Cancel, Esc and the close box all leave the picture as it was.
    if (result != Accepted)
        ChosenItem = -2;
    QDialog::done(result);
}

TForm_XT_Toolsbarconfig::TForm_XT_Toolsbarconfig(QWidget *owner)
    : QDialog(owner),
      ListView1(new ToolbarEntryList(this)),
      ListView2(new ToolbarEntryList(this)),
      Label1(new QLabel(u"(不能超过15个)"_s, this)),
      SpeedButton1(toolButton(u"添加(&A)"_s, this, u"SpeedButton1"_s)),
      SpeedButton2(toolButton(u" 删除(&R)"_s, this, u"SpeedButton2"_s)),
      SpeedButton3(toolButton(u"上移(&U)"_s, this, u"SpeedButton3"_s)),
      SpeedButton4(toolButton(u"下移(&D)"_s, this, u"SpeedButton4"_s)),
      SpeedButton5(toolButton(u"修改图片"_s, this, u"SpeedButton5"_s)),
      BitBtn1(plainButton(u"保存(&S)"_s, this, u"BitBtn1"_s)),
      BitBtn3(plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s))
{
    setObjectName(u"Form_XT_Toolsbarconfig"_s);
    setWindowTitle(u"工具栏配置"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    ListView1->setObjectName(u"ListView1"_s);
    ListView2->setObjectName(u"ListView2"_s);
    ListView1->setHeaderLabels({ u"可用按钮"_s, QString() });
    ListView2->setHeaderLabels({ u"工具栏按钮"_s, QString() });
    ListView2->setIconSize(QSize(16, 16));
    Label1->setObjectName(u"Label1"_s);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QToolButton *button : { SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5 }) {
        button->setMinimumWidth(80);
        button->setEnabled(false);
        middle->addWidget(button);
    }
    middle->addWidget(Label1);
    middle->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"可用工具栏按钮："_s, this));
    left->addWidget(ListView1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(u"当前工具栏按钮："_s, this));
    right->addWidget(ListView2);
    auto *lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(middle);
    lists->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttonRow(BitBtn1, BitBtn3));
    setFixedSize(560, 420);

    for (ToolbarEntryList *list : { ListView1, ListView2 }) {
        connect(list, &QTreeWidget::currentItemChanged, this,
            [this, list](QTreeWidgetItem *current) { selected(list, current); });
        connect(list, &ToolbarEntryList::dragEnded, this, [this, list](int row, QTreeWidget *target, int targetRow) {
            ListViewEndDrag(list, row, target, targetRow);
        });
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_XT_Toolsbarconfig::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

QObject *TForm_XT_Toolsbarconfig::sourceMenuObject() const
{
    return SourceMenu;
}

void TForm_XT_Toolsbarconfig::setSourceMenuObject(QObject *menu)
{
    SourceMenu = qobject_cast<QMenuBar *>(menu);
}

int TForm_XT_Toolsbarconfig::picture(const QTreeWidgetItem *entry)
{
    const QVariant value = entry ? entry->data(0, pictureRole) : QVariant();
    return value.isValid() ? value.toInt() : -1;
}

void TForm_XT_Toolsbarconfig::setPicture(QTreeWidgetItem *entry, int picture)
{
    entry->setData(0, pictureRole, picture);
    entry->setIcon(0, picture >= 0 && picture < SourceImages.size() ? SourceImages.at(picture) : QIcon());
}

QTreeWidgetItem *TForm_XT_Toolsbarconfig::addEntry(
    QTreeWidget *list, int row, const QString &caption, const QString &name, int picture)
{
    auto *entry = new QTreeWidgetItem(QStringList { caption, name });
    const QSignalBlocker blocker(list);
    list->insertTopLevelItem(qBound(0, row, list->topLevelItemCount()), entry);
    if (list == ListView2)
        setPicture(entry, picture);
    return entry;
}

void TForm_XT_Toolsbarconfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_filled)
        return;
    m_filled = true;
    addEntry(ListView1, 0, separatorCaption, separatorName, -1);

    if (const std::optional<DataSet> found = QueryTable(0, u"aa_stafftoolsbarbtn"_s, u"*"_s, u"btnno asc"_s, 1,
            u"opid="_s + QString::number(Session().CurrentStaffId))) {
        const DataSet &rows = *found;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString name = rows.value(row, u"menuitem"_s).toString();
            if (rows.value(row, u"btnflag"_s).toInt() != 0) {
                addEntry(ListView2, ListView2->topLevelItemCount(), separatorCaption, separatorName, -1);
                continue;
            }
            const QAction *item = FindMenuItem(SourceMenu, name);
            if (!item)
                continue;
            m_marked.insert(name);
            addEntry(
                ListView2, ListView2->topLevelItemCount(), item->text(), name, rows.value(row, u"imageno"_s).toInt());
        }
        // The commands on offer, in menu order: what the operator's menu shows, the top-level menus excepted.
        const auto offer = [this](const QAction *item) {
            if (!item->isSeparator() && item->isVisible() && !m_marked.contains(item->objectName()))
                addEntry(ListView1, ListView1->topLevelItemCount(), item->text(), item->objectName(), -1);
        };
        const QList<QAction *> menus = SourceMenu ? SourceMenu->actions() : QList<QAction *>();
        for (const QAction *top : menus) {
            if (!top->menu() || !top->isVisible())
                continue;
            for (const QAction *item : top->menu()->actions()) {
                if (!item->menu()) {
                    offer(item);
                    continue;
                }
                for (const QAction *subItem : item->menu()->actions()) {
                    if (!subItem->menu())
                        offer(subItem);
                }
            }
        }
    }
    paintRows();
}

void TForm_XT_Toolsbarconfig::selected(QTreeWidget *list, QTreeWidgetItem *entry)
{
    if (!entry)
        return;
    QTreeWidget *other = list == ListView1 ? ListView2 : ListView1;
    {
        const QSignalBlocker blocker(other);
        other->setCurrentItem(nullptr);
        other->clearSelection();
    }
    m_list = list;
    m_caption = entry->text(0);
    m_name = entry->text(1);
    m_index = list->indexOfTopLevelItem(entry);
    const bool onToolbar = list == ListView2;
    if (onToolbar)
        m_picture = picture(entry);
    SpeedButton1->setEnabled(!onToolbar);
    SpeedButton2->setEnabled(onToolbar);
    SpeedButton3->setEnabled(onToolbar);
    SpeedButton4->setEnabled(onToolbar);
    SpeedButton5->setEnabled(onToolbar && m_caption != separatorCaption);
}

void TForm_XT_Toolsbarconfig::disableCommands()
{
    for (QToolButton *button : { SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5 })
        button->setEnabled(false);
    for (QTreeWidget *list : { ListView1, ListView2 }) {
        const QSignalBlocker blocker(list);
        list->setCurrentItem(nullptr);
        list->clearSelection();
    }
    m_list = nullptr;
    m_index = -1;
}

void TForm_XT_Toolsbarconfig::SpeedButton1Click()
{
    QTreeWidgetItem *entry = m_list == ListView1 ? entryAt(ListView1, m_index) : nullptr;
    if (!entry)
        return;
    if (ListView2->topLevelItemCount() >= largestCount) {
        MessageBoxes::information(this, limitText);
        return;
    }
    if (isSeparator(entry)) {
        addEntry(ListView2, ListView2->topLevelItemCount(), separatorCaption, separatorName, -1);
    } else {
        addEntry(ListView2, ListView2->topLevelItemCount(), entry->text(0), entry->text(1), 0);
        const QSignalBlocker blocker(ListView1);
        delete entry;
    }
    disableCommands();
    paintRows();
}

void TForm_XT_Toolsbarconfig::SpeedButton2Click()
{
    QTreeWidgetItem *entry = m_list == ListView2 ? entryAt(ListView2, m_index) : nullptr;
    if (!entry)
        return;
    if (!isSeparator(entry))
        addEntry(ListView1, ListView1->topLevelItemCount(), entry->text(0), entry->text(1), -1);
    {
        const QSignalBlocker blocker(ListView2);
        delete entry;
    }
    disableCommands();
    paintRows();
}

void TForm_XT_Toolsbarconfig::moveBy(int step)
{
    QTreeWidgetItem *entry = m_list == ListView2 ? entryAt(ListView2, m_index) : nullptr;
    QTreeWidgetItem *neighbour = entryAt(ListView2, m_index + step);
    if (!entry || !neighbour)
        return;
    const QString caption = entry->text(0);
    const QString name = entry->text(1);
    const int entryPicture = picture(entry);
    entry->setText(0, neighbour->text(0));
    entry->setText(1, neighbour->text(1));
    setPicture(entry, picture(neighbour));
    neighbour->setText(0, caption);
    neighbour->setText(1, name);
    setPicture(neighbour, entryPicture);
    ListView2->setCurrentItem(neighbour);
    ListView2->scrollToItem(neighbour);
    ListView2->setFocus();
    paintRows();
}

void TForm_XT_Toolsbarconfig::SpeedButton3Click()
{
    moveBy(-1);
}

void TForm_XT_Toolsbarconfig::SpeedButton4Click()
{
    moveBy(1);
}

void TForm_XT_Toolsbarconfig::SpeedButton5Click()
{
    QTreeWidgetItem *entry = m_list == ListView2 ? entryAt(ListView2, m_index) : nullptr;
    if (!entry)
        return;
    int chosen = -2;
    {
        TForm_XT_Toolsbarconfig_Edit1 chooser(this);
        chooser.PictureList = SourceImages;
        chooser.CurrentPicture = m_picture;
        chooser.exec();
        chosen = chooser.ChosenItem;
    }
    if (chosen == -2 || isSeparator(entry))
        return;
    setPicture(entry, chosen - 1);
    m_picture = chosen - 1;
}

void TForm_XT_Toolsbarconfig::BitBtn1Click()
{
    const int count = ListView2->topLevelItemCount();
    if (count > largestCount) {
        MessageBoxes::information(this, limitText);
        return;
    }
    ClientSession &session = Session();
    const QString staff = QString::number(session.CurrentStaffId);
    QJsonArray master { QString::number(count), fieldList, staff };
    QJsonArray detail;
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *entry = ListView2->topLevelItem(i);
        QString name = entry->text(1);
        name.remove(u'\r').remove(u'\n');
        detail.append(staff + u",'"_s + name + u"',"_s + QString::number(i) + u","_s + QString::number(picture(entry))
            + u","_s + (entry->text(0) == separatorCaption ? u"1"_s : u"0"_s));
    }
    bool saved = false;
    try {
        if (!session.ServerProxy)
            throw MessageError(u"no server connection"_s);
        const QString message = Reply::fromWire(session.ServerProxy->XT_Toolbarcfg(master, detail)).message;
        if (message.isEmpty())
            saved = true;
        else
            MessageBoxes::information(this, message);
    } catch (const std::exception &) {
        MessageBoxes::information(this, u"保存失败！"_s);
    }
    if (!saved)
        return;
    Saved = true;
    accept();
}

void TForm_XT_Toolsbarconfig::ListViewEndDrag(QTreeWidget *source, int row, QTreeWidget *target, int targetRow)
{
    QTreeWidgetItem *dragged = entryAt(source, row);
    if (!dragged)
        return;
    if (source == ListView1 && ListView2->topLevelItemCount() >= largestCount) {
        MessageBoxes::information(this, limitText);
        return;
    }
    if (target != ListView1 && target != ListView2)
        return;
    const bool separator = isSeparator(dragged);
    int copyPicture = -1;
    if (target == ListView2 && !separator)
        copyPicture = source == ListView1 ? 0 : picture(dragged);
    QTreeWidgetItem *copy = addEntry(target, targetRow, dragged->text(0), dragged->text(1), copyPicture);
    {
        const QSignalBlocker sourceBlocker(source);
        const QSignalBlocker targetBlocker(target);
        if (source == ListView1 && target == ListView2) {
            if (!separator)
                delete dragged;
        } else if (source == target) {
            delete dragged;
        } else {
            delete dragged;
            // The list on offer never holds a second separator.
            if (separator)
                delete copy;
        }
    }
    disableCommands();
    paintRows();
}

void TForm_XT_Toolsbarconfig::paintRows()
{
    const std::array<std::pair<QTreeWidget *, QColor>, 2> lists
        = { { { ListView1, QColor(231, 242, 245) }, { ListView2, QColor(255, 240, 244) } } };
    for (const auto &[list, colour] : lists) {
        const QSignalBlocker blocker(list);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QBrush brush = i % 2 == 1 ? QBrush(colour) : QBrush();
            list->topLevelItem(i)->setBackground(0, brush);
            list->topLevelItem(i)->setBackground(1, brush);
        }
    }
}
