#include "GlyphAux.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <xlsxwriter.h>

using namespace Qt::Literals::StringLiterals;

namespace {
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    return u'"' + quoted.replace(u"\""_s, u"\"\""_s) + u'"';
}

bool columnHidden(const QAbstractItemView *list, int column)
{
    if (const auto *tree = qobject_cast<const QTreeView *>(list))
        return tree->isColumnHidden(column);
    if (const auto *table = qobject_cast<const QTableView *>(list))
        return table->isColumnHidden(column);
    return false;
}

// The visible columns in the order the list shows them.
QList<int> shownColumns(const QAbstractItemView *list, const QAbstractItemModel *model)
{
    const QHeaderView *header = nullptr;
    if (const auto *tree = qobject_cast<const QTreeView *>(list))
        header = tree->header();
    else if (const auto *table = qobject_cast<const QTableView *>(list))
        header = table->horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < model->columnCount(); ++visual) {
        const int column = header ? header->logicalIndex(visual) : visual;
        if (column >= 0 && !columnHidden(list, column))
            columns.append(column);
    }
    return columns;
}

// One exported line: each cell's text, and whether it is a number (right-aligned and reading as one).
struct ExportLine
{
    QStringList texts;
    QList<bool> numbers;
};

ExportLine lineOf(const QAbstractItemModel *model, int row, const QModelIndex &parent, const QList<int> &columns)
{
    ExportLine line;
    for (const int column : columns) {
        const QModelIndex cell = model->index(row, column, parent);
        const QString text = cell.data().toString();
        bool number = false;
        if (Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()).testFlag(Qt::AlignRight))
            text.toDouble(&number);
        line.texts.append(text);
        line.numbers.append(number);
    }
    return line;
}

// The rows below a parent, depth first, as the list shows them.
void appendRows(
    const QAbstractItemModel *model, const QModelIndex &parent, const QList<int> &columns, QList<ExportLine> &lines)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        lines.append(lineOf(model, row, parent, columns));
        appendRows(model, model->index(row, 0, parent), columns, lines);
    }
}

bool writeCsv(const QList<ExportLine> &lines, const QString &path)
{
    QString csv;
    for (const ExportLine &line : lines) {
        QStringList cells;
        for (const QString &text : line.texts)
            cells.append(csvField(text));
        csv += cells.join(u',') + u"\r\n"_s;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xEF\xBB\xBF"); // a byte-order mark, so that spreadsheet programs read the text as UTF-8
    file.write(csv.toUtf8());
    return file.commit();
}

// An .xlsx workbook of one sheet: numbers as numbers, everything else as text. The library writes to a file of
// its own, which replaces the target only once it is whole.
bool writeWorkbook(const QList<ExportLine> &lines, const QString &path)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString built = scratch.filePath(u"export.xlsx"_s);
    lxw_workbook *book = workbook_new(QFile::encodeName(built).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    // A cell the format cannot hold (a text over 32,767 characters, a row past the sheet's last) fails the export
    // rather than going missing from it.
    lxw_error failed = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (qsizetype row = 0; !failed && row < lines.size(); ++row) {
        const ExportLine &line = lines.at(row);
        for (qsizetype column = 0; !failed && column < line.texts.size(); ++column) {
            const auto r = lxw_row_t(row);
            const auto c = lxw_col_t(column);
            failed = line.numbers.at(column)
                ? worksheet_write_number(sheet, r, c, line.texts.at(column).toDouble(), nullptr)
                : worksheet_write_string(sheet, r, c, line.texts.at(column).toUtf8().constData(), nullptr);
        }
    }
    QFile written(built);
    if (workbook_close(book) != LXW_NO_ERROR || failed || !written.open(QIODevice::ReadOnly))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(written.readAll()) == written.size() && file.commit();
}
}

bool ListView2Data1(const QAbstractItemView *list, const QString &path)
{
    const QAbstractItemModel *model = list ? list->model() : nullptr;
    if (!model || path.isEmpty())
        return false;
    const QList<int> columns = shownColumns(list, model);
    ExportLine titles;
    for (const int column : columns) {
        titles.texts.append(model->headerData(column, Qt::Horizontal).toString());
        titles.numbers.append(false);
    }
    QList<ExportLine> lines { titles };
    appendRows(model, QModelIndex(), columns, lines);
    if (path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        return writeWorkbook(lines, path);
    return writeCsv(lines, path);
}

QString ListExportPath(QWidget *parent, const QString &suggestedName)
{
    const QString workbook = u"Excel 工作簿 (*.xlsx)"_s;
    const QString csv = u"CSV 文件 (*.csv)"_s;
    QString chosen = workbook;
    const QString path
        = QFileDialog::getSaveFileName(parent, u"导出"_s, suggestedName, workbook + u";;"_s + csv, &chosen);
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + (chosen == csv ? u".csv"_s : u".xlsx"_s);
}
