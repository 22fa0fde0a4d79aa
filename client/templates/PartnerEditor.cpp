/*
 * Connects the partner editor's category, salesman and area boxes to their lookup lists and
 * supplies the values a new record starts with. A choice in a list or in the tree ends in
 * setLookup, which passes it to the base editor and then copies the id into the host, so that box
 * and host agree. The start values and the category tree are prepared in showEvent before the base
 * class handles the event.
 */
#include "templates/PartnerEditor.h"

#include "FormParts.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_tree_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/TreeView.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

PartnerEditor::PartnerEditor(const DictionaryDeclaration &declaration, PartnerEditorOptions options, QWidget *owner)
    : LoggedRecordEditor(declaration, owner), m_options(std::move(options)), m_typeTree(new TForm_AA_Tree_Select1(this))
{
    for (const QString &column : { u"ar"_s, u"ap"_s, u"balance"_s })
        edit(column)->setReadOnly(true);
    edit(u"adr"_s)->setToolTip(u"双击选择地址"_s);
    // A line edit has no double-click signal, so eventFilter watches the box for one.
    edit(u"adr"_s)->installEventFilter(this);
    addLookups();
}

void PartnerEditor::addLookups()
{
    // The casts in this method are unchecked: choice() must return a LookupComboBox for the
    // category, salesman and area columns.
    auto *type = static_cast<LookupComboBox *>(choice(m_options.typeColumn));
    // The host is built before the connection below because Qt calls slots in the order they were
    // connected.
    m_typeHost = new TreeLookupHost(m_typeTree, type, this);
    // The tree's host has taken the node by then; the box keeps the category it stands for.
    connect(m_typeTree->TreeView1, &TreeView::keyActivated, this,
        [this, type] { setLookup(m_options.typeColumn, m_typeHost->chosenId(), type->currentText()); });
    // Makes the handler for one column. `column` and `key` are captured by value, as the handler
    // runs long after this call. For the salesman it reads staffid from the chosen row and stores
    // it under salesmanid.
    const auto chosen = [this](const QString &column, const QString &key) {
        return [this, column, key](LookupListFrame *frame) {
            setLookup(column, frame->currentValue(key).toInt(), frame->currentValue(u"name"_s).toString());
        };
    };
    m_salesmanHost = new LookupHost(new TForm_AA_Two_Select1(this), this);
    m_salesmanHost->addTarget({ .combo = static_cast<LookupComboBox *>(choice(u"salesmanid"_s)),
        .table = u"aa_staff"_s,
        .keyField = u"staffid"_s,
        .baseCondition = u"useflag=0 and salesman=1"_s,
        .orderBy = u"tablecode asc"_s,
        .filter =
            [](const QString &t) {
                // The brackets around the "or" group matter: "and" binds tighter, so without them
                // a name match would also bring in staff who are not salesmen or not in use.
                return u"(name like '%"_s + t + u"%' or namecode like '%"_s + t + u"%' or tablecode like '%"_s + t
                    + u"%') and useflag=0 and salesman=1"_s;
            },
        .chosen = chosen(u"salesmanid"_s, u"staffid"_s),
        .emptyMessage = u"该业务员不存在，请重新选择！"_s });
    m_areaHost = new LookupHost(new TForm_AA_One_Select1(this), this);
    m_areaHost->addTarget({ .combo = static_cast<LookupComboBox *>(choice(u"areaid"_s)),
        .table = u"aa_area"_s,
        .keyField = u"areaid"_s,
        .baseCondition = u"useflag=0"_s,
        .filter = DictionaryFilter,
        .chosen = chosen(u"areaid"_s, u"areaid"_s),
        .emptyMessage = u"该区域不存在，请重新选择！"_s });
}

// The column the declaration shows the category's name from (e.g. "by_customertype").
QString PartnerEditor::typeNameColumn() const
{
    // Gives an empty text when no declared field uses the category column.
    for (const EditorField &field : declaration().fields) {
        if (field.field == m_options.typeColumn)
            return field.nameField;
    }
    return {};
}

void PartnerEditor::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not reset the start values or reload the tree.
    if (!event->spontaneous()) {
        StartValues = { { m_options.typeColumn, DefaultTypeId }, { typeNameColumn(), DefaultTypeName },
            { m_options.startFlag, 1 } };
        m_typeTree->show();
        m_typeTree->LoadTree(m_options.typeTable, m_options.typeColumn);
        m_typeTree->hide();
    }
    RecordEditor::showEvent(event);
}

bool PartnerEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is not swallowed: the event still goes on to the base class.
    if (watched == edit(u"adr"_s) && event->type() == QEvent::MouseButtonDblClick)
        SelectAddress(edit(u"adr"_s));
    return RecordEditor::eventFilter(watched, event);
}

// The values are SQL text, so the date brings its own quotes while the flag is a bare 1. In mode 0
// with insertFlag "customer" the list starts with customer and startdate, followed by the base
// class's stamps; in other modes it holds only the latter.
QList<std::pair<QString, QString>> PartnerEditor::stamps(int mode) const
{
    const QDateTime now = QDateTime::currentDateTime();
    QList<std::pair<QString, QString>> stamped;
    if (mode == 0 && !m_options.insertFlag.isEmpty())
        stamped << std::pair { m_options.insertFlag, u"1"_s };
    if (mode == 0)
        stamped << std::pair { u"startdate"_s, u'\'' + now.toString(u"yyyy-MM-dd"_s) + u'\'' };
    return stamped + LoggedRecordEditor::stamps(mode);
}

// The hosts are null until addLookups has created them, hence the tests. Each host must learn the
// new id, or it would keep the previous choice.
void PartnerEditor::setLookup(const QString &column, int id, const QString &name)
{
    RecordEditor::setLookup(column, id, name);
    if (column == m_options.typeColumn && m_typeHost)
        m_typeHost->setChosenId(id);
    else if (column == u"salesmanid"_s && m_salesmanHost)
        m_salesmanHost->target(0).chosenId = id;
    else if (column == u"areaid"_s && m_areaHost)
        m_areaHost->target(0).chosenId = id;
}

// Records count as duplicates by their code alone: K01 gives tablecode='K01'.
QString PartnerEditor::duplicateCondition(const QVariantMap &values) const
{
    return u"tablecode='"_s + QuoteSql(values.value(u"tablecode"_s).toString()) + u'\'';
}
