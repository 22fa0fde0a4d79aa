#pragma once

#include "templates/ReportWindow.h"

class DateBox;
class LookupCombo;
class QLineEdit;
class PickBox;

// The stock reports on the movement ledger: report windows whose condition panels are their own (two date ranges,
// typed texts, movement types, the stock property), with the 查询, the first load and the 明细 or 单据 they describe.
class StockReportWindow : public ReportWindow
{
    Q_OBJECT

public:
    StockReportWindow(ReportDeclaration declaration, QWidget *owner);

    // The date range of a check box: " and convert(nvarchar,a.<column>,23)>='…' and …<='…'" (or another form).
    static QString day(const DateBox *box);

protected:
    void showEvent(QShowEvent *event) override;
    // The first show of a menu report: its default conditions, and its first run if it has one.
    virtual void conditionsShown() { }
    // 查询.
    virtual void query() { }
    // 明细 or 单据 of the selected row, or a double click on it.
    virtual void openRow() { }

    // Condition controls, each named and with its accessible name.
    QCheckBox *check(const QString &name, const QString &caption, bool ticked = false);
    DateBox *date(const QString &name, const QString &accessibleName);
    QLineEdit *edit(const QString &name, const QString &accessibleName);
    PickBox *pick(const QString &name, const QString &accessibleName, const QString &table, const QString &key,
        const QString &where = QStringLiteral("useflag=0"));
    QGroupBox *choices(const QString &name, const QString &caption, const QStringList &items);
    static int chosen(const QGroupBox *group);
    // A combo's key when its check box is ticked and an entry other than the empty first one is chosen; 0 otherwise.
    static int pickedKey(const QCheckBox *check, const QComboBox *box);
    // Lays the panel out: one row per list of widgets (a widget alone spans the row), 查询 last, in tab order.
    void layPanel(const QList<QList<QWidget *>> &rows);
    QWidget *panel() const;
    // The selected view row, -1 without one.
    int selectedRow() const;
    // Opens the drill-down list of `className` with the report number, conditions and options given.
    void openDrillDown(const QString &className, int report, const QString &where, const QString &where2 = {},
        const QString &textA = {}, const QString &textB = {}, std::optional<std::pair<int, int>> options = {});

private:
    bool m_shown = false;
};

// 明细 (出入库明细表): the ledger lines an opener names by ReportNumber (6 in, 8 out, 9 both) and WhereText, the
// direction cell green for a line in and purple for a line out, 单据 showing a line's stock bill read-only.
class TForm_RE_ST_InOutDetail2 : public StockReportWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportNumber MEMBER ReportNumber)
    Q_PROPERTY(QString WhereText MEMBER WhereText)

public:
    explicit TForm_RE_ST_InOutDetail2(QWidget *owner);

    Q_INVOKABLE void showModally() { execModal(); }

protected:
    void openRow() override;
};

// The stock bill of a ledger line (by_referbilltype "1" to "12"), shown read-only; any other kind opens nothing.
void openStockBill(QWidget *owner, const QString &referBillType, const QString &referBillId);

// The stock-in and stock-out movement types by the names the ledger stores.
const QStringList &stockInTypes();
const QStringList &stockOutTypes();

// The stock reports' windows, joined to the form registry, and their grids' default layouts.
void registerStockReportForms();
