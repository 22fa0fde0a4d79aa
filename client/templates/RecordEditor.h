#pragma once

#include "templates/Dictionary.h"
#include "templates/RowEditDialog.h"

#include "WireReplies.h"

#include <QHash>
#include <QJsonArray>
#include <QVariantMap>

#include <functional>
#include <optional>

class ListView;
class QCheckBox;
class QFormLayout;
class QComboBox;
class QGridLayout;
class QVBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
struct RowUpdateRequest;

// The editor of one dictionary row, opened by its DictionaryList: 前一记录/后一记录 step through the list's rows,
// 保存新增 saves the boxes as a new row, 保存退出 saves in the current mode and closes, 取消退出 closes without the
// change question. The list's rows are its only records; it writes every save back into them. An instance gives the
// boxes in its DictionaryDeclaration and, where it differs, overrides duplicateCondition().
class RecordEditor : public RowEditDialog
{
    Q_OBJECT

public:
    RecordEditor(const DictionaryDeclaration &declaration, QWidget *owner);
    ~RecordEditor() override;

    ListView *OwnerList = nullptr;
    int CurrentItem = -1; // the source row the editor stands on
    int RecordId = 0;
    QVariantMap StartValues; // what a new record starts with besides the empty boxes, by column
    // When set, writes the list's row of a saved record (source row -1: a new row at the end, selected) and returns
    // its source row; else the editor writes the typed values into the row itself.
    std::function<int(int key, int sourceRow)> writeRow;

    QTabWidget *PageControl1 = nullptr; // the pages, when the declaration places boxes on pages

    QLineEdit *edit(const QString &column) const;
    // The box of several lines of a column (EditorField::lines).
    QPlainTextEdit *textBox(const QString &column) const;
    QCheckBox *check(const QString &column) const;
    QComboBox *choice(const QString &column) const;
    QWidget *box(const QString &column) const { return m_boxes.value(column); }
    // The declared 系统默认编号 box; nullptr for none.
    QCheckBox *codeBox() const { return m_codeBox; }

    // 0 empties the boxes for a new record, 1 shows the current row, 2 takes the row as loaded after a save.
    void LoadRecord(int mode) override;
    // 0 inserts, 1 updates the current row; true when saved or when nothing changed.
    bool SaveRecord(int mode) override;
    // The change question; true when the editor may leave the record. Without the right to save it, its changes
    // cannot be kept: leaving asks nothing.
    bool CanLeaveRecord() override;

protected:
    // The condition a clashing row would meet when the name (or the declared duplicate column) is new or changed.
    virtual QString duplicateCondition(const QVariantMap &values) const;
    // The checks of the boxes before a save in a mode; false (the refusal shown) stops the save.
    virtual bool checkRecord(int mode);
    // Sends an insert of the columns and their SQL values; the reply with the new row's key, nothing when the call
    // failed.
    virtual std::optional<KeyReply> callInsert(
        const QStringList &columns, const QStringList &values, const QVariantMap &typed);
    // Sends an update; `rowChanged` false when only what the instance keeps beside the row changed.
    virtual std::optional<Reply> callUpdate(const RowUpdateRequest &request, bool rowChanged);
    // The reply of an update sent as a save that answers a key (a master-detail save): its message.
    static std::optional<Reply> withoutKey(const std::optional<KeyReply> &reply);
    // True when what the instance keeps beside the row (its detail grids) has changes to save.
    virtual bool detailsChanged() const { return false; }
    // The box layout, for an instance's own boxes.
    QFormLayout *boxLayout() const { return m_boxLayout; }
    const DictionaryDeclaration &declaration() const { return m_declaration; }
    // The boxes above the pages, then the pages: an instance adds its own widgets here.
    QVBoxLayout *boxArea() const { return m_boxArea; }
    // True when an insert leaves the unique column to the server's numbering: by default while the code box is
    // ticked and the column's box is empty.
    virtual bool drawsCode() const;
    // Columns and their SQL values every insert (mode 0) or every update that changes something also writes.
    virtual QList<std::pair<QString, QString>> stamps(int mode) const;
    // A record was shown (mode 1) or re-read after a save (mode 2), with every field of the record view (of the
    // list row, without one); an empty record for a new one (mode 0).
    virtual void recordLoaded(const QVariantMap &record, int mode);
    // The entry a lookup box stands for (0: none), and showing one; by default kept on the box itself.
    virtual int lookupId(const QString &column) const;
    virtual void setLookup(const QString &column, int id, const QString &name);
    bool recordChanged() const override;
    void step(int offset) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *choiceBox(const EditorField &field);
    QWidget *makeBox(const EditorField &field);
    QComboBox *lookupBox(const QString &column);
    void placeBoxes();
    QGridLayout *addPage(const QString &title);
    void loadFromView(int mode);
    void chainEnter();
    void addCodeBox();
    void showPageOf(QWidget *box);
    QVariantMap valuesOf(const DataSet &rows, int row) const;
    std::optional<DataSet> readRecord(int key) const;
    QList<std::pair<QString, QString>> assignments(
        const QStringList &columns, const QVariantMap &values, int mode) const;
    void fillSpellCode();
    static bool atStart(const EditorField &field, const QVariant &value);
    QVariantMap typedValues() const;
    QVariantMap rowValues(int sourceRow) const;
    void writeList(const QVariantMap &values, int sourceRow);
    QVariantMap emptyValues() const;
    // The text of a line or text box, and writing it.
    QString boxText(const QString &column) const;
    void setBoxText(const QString &column, const QString &text);
    void showValues(const QVariantMap &values);
    QStringList changedColumns(const QVariantMap &values) const;
    void forgetUnofferedChoices();
    QString refusalOf(const EditorField &field, int mode) const;
    bool checkBoxes(int mode);
    void fillChoices();
    void normaliseNumbers();
    QString sqlValue(const QString &column, const QVariant &value) const;
    bool sendInsert(const QVariantMap &values);
    bool sendUpdate(const QVariantMap &values, const QStringList &changed);
    template<typename ReplyType> bool refused(const std::optional<ReplyType> &reply);
    QVariantMap listValues(QVariantMap values, int key) const;

    DictionaryDeclaration m_declaration;
    QVBoxLayout *m_boxArea = nullptr; // the boxes above the pages, then the pages
    QHash<QString, QWidget *> m_boxes; // by column
    QFormLayout *m_boxLayout = nullptr;
    QCheckBox *m_codeBox = nullptr;
    QVariantMap m_loaded;
};
