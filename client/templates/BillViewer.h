#pragma once

#include "kit/DataSetModel.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class DataSet;
class ListView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// A bill shown read-only in its own module's window: the caller sets BillId (and ViewOnly, for the editors that
// double as viewers) and shows it modally; nothing is read back.
class BillViewer : public QDialog
{
    Q_OBJECT

public:
    int BillId = 0;
    int ViewOnly = 0;

protected:
    BillViewer(QWidget *owner, const QString &name, const QString &caption);
};

// One value of the bill record: a label and a read-only box, a check box, or a memo (its caption as the hint).
struct ViewerField
{
    enum class Kind { Line, Memo, Flag };

    QString caption;
    QString field;
    Kind kind = Kind::Line;
    int span = 1; // Line: how many label-and-box places of its row the box takes
    QColor colour = {}; // Line: of the label and the text, none for the form's own
};

ViewerField viewerFlag(const QString &caption, const QString &field);
ViewerField viewerMemo(const QString &hint, const QString &field);
ViewerField viewerWide(const QString &caption, const QString &field, int span = 2);

// A block of a record page, titled (a group box) or not, row by row.
struct ViewerSection
{
    QString title;
    QList<QList<ViewerField>> rows;
};

// Fields in rows of `perRow`, in their order.
QList<QList<ViewerField>> viewerRows(const QList<ViewerField> &fields, int perRow);

// A page of the viewer: either part of the bill record (its sections, placed `sectionColumns` to a row), or a list of
// the rows of `view` that belong to the bill (`filter` with the bill's id appended), in `key` order.
struct ViewerPage
{
    QString caption;
    QList<ViewerSection> sections = {};
    int sectionColumns = 1;
    QString gridName = {}; // the list's object name
    QString view = {};
    QString key = {};
    QString filter = {};
    QList<ListColumn> columns = {};

    bool isList() const { return !view.isEmpty(); }
};

// What a viewer shows: its record (one row of `view` by `keyField`), its pages in order, and the restriction that
// hides the gross profit (`profitField` with its label) from the operators who hold it.
struct BillViewerDeclaration
{
    QString objectName;
    QString caption;
    QString view;
    QString keyField;
    QList<ViewerPage> pages;
    QString profitRestriction = {};
    QString profitField = QStringLiteral("profitamt");
};

// The read-only viewer of one bill. The record pages share the one record, read once when the viewer is shown; a
// list page reads its rows each time it is chosen. A bill that cannot be found is said so and the viewer closes.
class DeclaredBillViewer : public BillViewer
{
    Q_OBJECT

public:
    QTabWidget *PageControl1;
    QPushButton *BitBtn1;

    // The box of a record field on a page (the first page by default), nullptr when the page shows no such field.
    QWidget *fieldBox(const QString &field, int page = -1) const;
    // The text box of a record field wherever it is shown first.
    QLineEdit *headBox(const QString &field) const;
    QLabel *labelOf(const QWidget *box) const;
    // The list of a list page, nullptr for a record page.
    ListView *tabList(int page) const;
    // Reads the page's data: the record for a record page (all record pages show it), the rows for a list page;
    // false when the read failed or the record was not found (the record pages then stay empty).
    bool LoadViewerTab(int page);

protected:
    DeclaredBillViewer(QWidget *owner, BillViewerDeclaration declaration);

    void showEvent(QShowEvent *event) override;
    // After the record was shown (all its boxes filled), for what an instance adds.
    virtual void recordShown(const DataSet &record);

private:
    enum class RecordState { NotRead, Found, Missing, Failed };

    RecordState loadRecord();
    QWidget *recordPage(const ViewerPage &page, int index);
    QWidget *sectionOf(const ViewerSection &section, QWidget *parent, int page);
    void showRecord(const DataSet &record);
    void hideGrossProfit();
    void sayBillMissing();

    BillViewerDeclaration m_declaration;
    QList<QWidget *> m_pageWidgets;
    QHash<const QWidget *, QLabel *> m_labels;
    RecordState m_record = RecordState::NotRead;
};
