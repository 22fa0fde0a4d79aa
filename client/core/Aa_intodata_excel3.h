#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class ListView;

// One sheet of a workbook as the import reads it: the captions of its first row and, below them, its records, every
// cell as text (numbers in full, dates as "yyyy-mm-dd", times as "hh:mm:ss").
struct WorkbookSheet
{
    QStringList captions;
    QList<QStringList> records;

    // The index of the first column with this caption, -1 when none has it.
    qsizetype column(const QString &caption) const { return captions.indexOf(caption); }
};

// An .xls workbook (BIFF in a compound file) opened for reading through FreeXL.
class XlsWorkbook
{
public:
    XlsWorkbook() = default;
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;
    ~XlsWorkbook();

    // False when the file is no workbook FreeXL can read (missing, not a compound file, broken records, ...) or it
    // holds no worksheet.
    bool open(const QString &path);
    QStringList sheetNames() const;
    // False when the sheet is not there or one of its cells cannot be read.
    bool readSheet(const QString &name, WorkbookSheet *sheet) const;

private:
    void close();

    const void *m_handle = nullptr;
};

// "数据导入": staff, goods, customers, partners, service items, common faults and work orders read from a sheet of an
// .xls workbook; the operator matches the system's fields to the sheet's columns and every record is sent to the
// server on its own, which imports it or gives the reason it did not.
class TForm_AA_InToData_Excel3 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_InToData_Excel3(QWidget *owner = nullptr);

    // The import kinds in the order of the kind list: item text and kind number.
    static QList<std::pair<QString, int>> importKinds();
    // The system fields of a kind in their mapping-list order; a leading "*" marks a required one.
    static QStringList systemFields(int kind);

    // How many rows are sent before the answer to the first of them is awaited.
    static constexpr std::size_t rowsInFlight = 32;

    int ImportKind = 1;
    QString WorkbookConnection; // the workbook file the sheet list was read from
    WorkbookSheet SheetQuery; // the chosen sheet, read when page 1 is left
    bool StopRequested = false;
    // Opens an exported text file (the desktop's handler by default).
    std::function<void(const QString &path)> OpenFile;

    QFrame *Panel1;
    QFrame *Panel2;
    QFrame *Panel3;
    QFrame *Panel4;
    QComboBox *ComboBox3;
    QLineEdit *Edit1;
    QToolButton *SpeedButton1;
    QComboBox *ComboBox1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLabel *Label4;
    ListView *ValueListEditor1; // system field, and the sheet column chosen for it in a combo box
    ListView *ListView3; // imported rows
    ListView *ListView2; // refused rows with the reason
    QMenu *PopupMenu1;
    QAction *N1;
    QAction *N2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;
    QProgressBar *ProgressBar1;

    // The column choice of a row of the mapping list; the sheet column chosen for a system field ("" for none).
    QComboBox *valueBox(int row) const;
    QString mappedColumn(const QString &field) const;
    void mapColumn(const QString &field, const QString &column);

    void ComboBox3Change();
    void SpeedButton1Click();
    // The file chosen: checks it and fills the sheet list from it; false with a message when it is missing or
    // unreadable.
    bool OpenWorkbook(const QString &path);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // The row loop: every record of the sheet sent with the mapped fields, the results listed.
    void ImportRows();
    void ExportSuccess();
    void ExportErrors();
    QStringList successLines() const;
    QStringList failureLines() const;
    // The failure log of today and this kind.
    QString errorLogPath() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    enum class Page { Choose, Map, Results };

    void showPage(Page page);
    bool leaveChoosePage();
    void fillMapping();
    void startImport();
    void setImporting(bool importing);
    void writeErrorLog(const QStringList &failures);
    void exportLines(const QStringList &lines, const QString &fileName);

    Page m_page = Page::Choose;
    bool m_importing = false;
};
