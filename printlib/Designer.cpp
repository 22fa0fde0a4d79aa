/*
 * A dialog that edits a report layout in memory and writes it back to the path it was read from.
 * The tree mirrors m_layout: its rows carry band and object indexes, which showSelected turns into
 * m_band and m_object before it fills the editors. applyEdits goes the other way, from the editors
 * into the selected object. Adding or deleting changes m_layout first and then rebuilds the tree,
 * so that the stored indexes match the lists again. The file is written only in save.
 */
#include "Designer.h"

#include "MessageError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Inkvell {
namespace {
// Tree rows hold indexes into m_layout under these roles, not pointers, which a change to the
// lists could leave dangling. A band's own row has the object index -1.
constexpr int bandRole = Qt::UserRole;
constexpr int objectRole = Qt::UserRole + 1;

QDoubleSpinBox *lengthBox(QWidget *parent, const QString &name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, 2000);
    box->setDecimals(1);
    box->setSuffix(u" mm"_s);
    box->setAccessibleName(name);
    return box;
}

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *pushButton = new QPushButton(text, parent);
    pushButton->setAccessibleName(text);
    return pushButton;
}

// The cut at 40 characters counts name and text together but not the kind: name "Sum" and text
// "abc" give the kind, two spaces and "Sum: abc".
QString objectCaption(const LayoutObject &object)
{
    const QString label = object.name.isEmpty() ? object.text : object.name + u": "_s + object.text;
    return objectKindName(object.kind) + u"  "_s + label.left(40);
}
}

LayoutDesigner::LayoutDesigner(const QString &path, const DataSets &data, QWidget *parent)
    : QDialog(parent), m_path(path), m_layout(readLayout(path))
{
    setObjectName(u"LayoutDesigner"_s);
    setWindowTitle(u"报表设计"_s);
    m_fields = new QListWidget(this);
    m_fields->setObjectName(u"FieldList"_s);
    m_fields->setAccessibleName(u"数据字段"_s);
    m_bands = new QTreeWidget(this);
    m_bands->setObjectName(u"BandTree"_s);
    m_bands->setAccessibleName(u"区域和对象"_s);
    m_bands->setHeaderLabels({ u"区域 / 对象"_s });
    buildFields(data);
    auto *editors = new QWidget(this);
    auto *form = new QFormLayout(editors);
    m_text = new QLineEdit(editors);
    m_text->setAccessibleName(u"内容"_s);
    m_x = lengthBox(editors, u"左"_s);
    m_y = lengthBox(editors, u"上"_s);
    m_w = lengthBox(editors, u"宽"_s);
    m_h = lengthBox(editors, u"高"_s);
    m_size = new QDoubleSpinBox(editors);
    m_size->setRange(4, 72);
    m_size->setAccessibleName(u"字号"_s);
    m_align = new QComboBox(editors);
    m_align->addItems({ u"左对齐"_s, u"居中"_s, u"右对齐"_s });
    m_align->setAccessibleName(u"对齐"_s);
    m_frame = new QLineEdit(editors);
    m_frame->setAccessibleName(u"边框"_s);
    m_format = new QLineEdit(editors);
    m_format->setAccessibleName(u"格式"_s);
    m_bold = new QCheckBox(u"粗体"_s, editors);
    m_stretch = new QCheckBox(u"自动伸展"_s, editors);
    form->addRow(u"内容"_s, m_text);
    form->addRow(u"左"_s, m_x);
    form->addRow(u"上"_s, m_y);
    form->addRow(u"宽"_s, m_w);
    form->addRow(u"高"_s, m_h);
    form->addRow(u"字号"_s, m_size);
    form->addRow(u"对齐"_s, m_align);
    form->addRow(u"边框 (ltrb)"_s, m_frame);
    form->addRow(u"格式"_s, m_format);
    form->addRow(m_bold);
    form->addRow(m_stretch);
    // Must come after all the editors are created, since buildEditors connects through their
    // pointers.
    buildEditors();

    auto *columns = new QHBoxLayout;
    columns->addWidget(m_fields, 1);
    columns->addWidget(m_bands, 2);
    columns->addWidget(editors, 2);
    auto *buttons = new QHBoxLayout;
    QPushButton *addText = button(u"新建文本"_s, this);
    QPushButton *addLine = button(u"新建线条"_s, this);
    QPushButton *remove = button(u"删除对象"_s, this);
    QPushButton *saveButton = button(u"保存"_s, this);
    QPushButton *close = button(u"关闭"_s, this);
    for (QPushButton *each : { addText, addLine, remove, saveButton, close })
        buttons->addWidget(each);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    connect(addText, &QPushButton::clicked, this, [this] {
        // m_band outlasts the rebuild after a deletion, so a new object can still go into that
        // band. addObject has rebuilt the tree by the time select looks for the new row.
        if (m_band >= 0)
            select(m_band, addObject(m_band, ObjectKind::Text, QRectF(0, 0, 30, 6), u"文本"_s));
    });
    connect(addLine, &QPushButton::clicked, this, [this] {
        if (m_band >= 0)
            select(m_band, addObject(m_band, ObjectKind::Line, QRectF(0, 0, 50, 0), QString()));
    });
    connect(remove, &QPushButton::clicked, this, &LayoutDesigner::deleteSelected);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            QMessageBox::information(this, u"提示"_s, u"保存成功！"_s);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_bands, &QTreeWidget::currentItemChanged, this, &LayoutDesigner::showSelected);
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *item) { insertField(item->data(Qt::UserRole).toString()); });
    fillTree();
    resize(1000, 600);
}

// Each row shows a plain name and keeps under UserRole the expression that a double click inserts.
// A field Price of the first set shows frxDBDataset1.Price and stores [frxDBDataset1."Price"]; the
// set numbers start at 1, the index at 0.
void LayoutDesigner::buildFields(const DataSets &data)
{
    for (int set = 0; set < dataSetCount; ++set) {
        const QString name = u"frxDBDataset%1"_s.arg(set + 1);
        for (const DataSet::Field &field : data[set].fields()) {
            auto *item = new QListWidgetItem(name + u"."_s + field.name, m_fields);
            item->setData(Qt::UserRole, u"[%1.\"%2\"]"_s.arg(name, field.name));
        }
    }
    // The capital-money function of the layouts, under its category.
    auto *function = new QListWidgetItem(u"小写金额转大写：AmtToCN(dAmt: Double): String"_s, m_fields);
    function->setData(Qt::UserRole, u"[AmtToCN()]"_s);
    function->setToolTip(u"小写金额转大写的函数"_s);
}

// The signals are chosen so that showSelected can fill the editors without writing back:
// editingFinished and activated follow user input, not setValue, setText or setCurrentIndex.
// toggled also fires on setChecked, so the check boxes need blocking there.
void LayoutDesigner::buildEditors()
{
    for (QDoubleSpinBox *box : { m_x, m_y, m_w, m_h, m_size })
        connect(box, &QDoubleSpinBox::editingFinished, this, &LayoutDesigner::applyEdits);
    for (QLineEdit *edit : { m_text, m_frame, m_format })
        connect(edit, &QLineEdit::editingFinished, this, &LayoutDesigner::applyEdits);
    connect(m_align, &QComboBox::activated, this, &LayoutDesigner::applyEdits);
    connect(m_bold, &QCheckBox::toggled, this, &LayoutDesigner::applyEdits);
    connect(m_stretch, &QCheckBox::toggled, this, &LayoutDesigner::applyEdits);
}

void LayoutDesigner::fillTree()
{
    // Clearing the tree drops its current item; unblocked, that would run showSelected and reset
    // m_band and m_object in the middle of an operation.
    const QSignalBlocker blocker(m_bands);
    m_bands->clear();
    for (int b = 0; b < m_layout.bands.size(); ++b) {
        const LayoutBand &band = m_layout.bands[b];
        auto *bandItem = new QTreeWidgetItem(m_bands, { bandKindName(band.kind) });
        bandItem->setData(0, bandRole, b);
        bandItem->setData(0, objectRole, -1);
        for (int o = 0; o < band.objects.size(); ++o) {
            auto *objectItem = new QTreeWidgetItem(bandItem, { objectCaption(band.objects[o]) });
            objectItem->setData(0, bandRole, b);
            objectItem->setData(0, objectRole, o);
        }
    }
    m_bands->expandAll();
}

// Gives null when no object is selected, as on a band row, or when an index is out of range. The
// pointer leads into m_layout and holds only until its lists change.
LayoutObject *LayoutDesigner::selectedObject()
{
    if (m_band < 0 || m_band >= m_layout.bands.size() || m_object < 0
        || m_object >= m_layout.bands[m_band].objects.size())
        return nullptr;
    return &m_layout.bands[m_band].objects[m_object];
}

void LayoutDesigner::showSelected()
{
    const QTreeWidgetItem *item = m_bands->currentItem();
    m_band = item ? item->data(0, bandRole).toInt() : -1;
    m_object = item ? item->data(0, objectRole).toInt() : -1;
    const LayoutObject *object = selectedObject();
    // On a band row the editors keep their old contents; applyEdits ignores them because
    // selectedObject is null there too.
    if (!object)
        return;
    // Unblocked, setChecked on the bold box would run applyEdits while the stretch box still shows
    // the previous object, and copy that state into this one.
    const QSignalBlocker blockBold(m_bold);
    const QSignalBlocker blockStretch(m_stretch);
    m_text->setText(object->text);
    m_x->setValue(object->rect.x());
    m_y->setValue(object->rect.y());
    m_w->setValue(object->rect.width());
    m_h->setValue(object->rect.height());
    m_size->setValue(object->size);
    m_align->setCurrentIndex(object->align & Qt::AlignHCenter ? 1 : object->align & Qt::AlignRight ? 2 : 0);
    m_frame->setText(object->frame);
    m_format->setText(object->format);
    m_bold->setChecked(object->bold);
    m_stretch->setChecked(object->stretch);
}

void LayoutDesigner::applyEdits()
{
    LayoutObject *object = selectedObject();
    if (!object)
        return;
    object->text = m_text->text();
    object->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    object->size = m_size->value();
    const Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
    // Only the horizontal part is replaced: index 2 on AlignLeft | AlignVCenter gives AlignRight |
    // AlignVCenter. The array follows the order of the combo box entries, and an index of -1
    // counts as left.
    object->align = horizontal[std::max(0, m_align->currentIndex())] | (object->align & Qt::AlignVertical_Mask);
    object->frame = m_frame->text();
    object->format = m_format->text();
    object->bold = m_bold->isChecked();
    object->stretch = m_stretch->isChecked();
    if (QTreeWidgetItem *item = m_bands->currentItem())
        item->setText(0, objectCaption(*object));
}

void LayoutDesigner::insertField(const QString &expression)
{
    if (!selectedObject())
        return;
    // The expression goes to the end of the text, wherever the cursor is. setText does not emit
    // editingFinished, hence the direct call of applyEdits.
    m_text->setText(m_text->text() + expression);
    applyEdits();
}

void LayoutDesigner::deleteSelected()
{
    if (!selectedObject())
        return;
    m_layout.bands[m_band].objects.removeAt(m_object);
    // The next object has moved into the removed one's index: after deleting 1 of 0, 1, 2, the old
    // 2 is at 1. Without the reset, later edits would go into it.
    m_object = -1;
    fillTree();
}

// Appends at the end, so the existing band indexes, m_band included, stay valid. The selection is
// left to the caller, who gets the new index.
int LayoutDesigner::addBand(BandKind kind, double height)
{
    LayoutBand band;
    band.kind = kind;
    band.height = height;
    m_layout.bands.append(band);
    fillTree();
    return int(m_layout.bands.size() - 1);
}

// The band index must be valid, as it is not checked here. The returned index is the one select
// expects.
int LayoutDesigner::addObject(int band, ObjectKind kind, const QRectF &rect, const QString &text)
{
    LayoutObject object;
    object.kind = kind;
    object.rect = rect;
    object.text = text;
    m_layout.bands[band].objects.append(object);
    fillTree();
    return int(m_layout.bands[band].objects.size() - 1);
}

// Sets only the tree's current item; the resulting currentItemChanged runs showSelected, which
// updates m_band, m_object and the editors. The tree must already match m_layout. A negative
// object picks the band's row, and an unknown band changes nothing.
void LayoutDesigner::select(int band, int object)
{
    QTreeWidgetItem *bandItem = m_bands->topLevelItem(band);
    if (bandItem)
        m_bands->setCurrentItem(object < 0 ? bandItem : bandItem->child(object));
}

// A MessageError is shown here and turned into false; other exceptions pass through. m_layout is
// kept on failure, so saving can be tried again. The success message is left to the button's
// handler.
bool LayoutDesigner::save()
{
    try {
        saveLayout(m_layout, m_path);
        return true;
    } catch (const MessageError &error) {
        QMessageBox::information(this, u"提示"_s, error.message());
        return false;
    }
}

}
