#pragma once

#include "ReportEngine.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;

namespace Inkvell {

// The print preview: pages one after another, first/previous/next/last page, zoom to the whole page, the page
// width or 100%, print (the print dialog on the layout's printer) and export to PDF.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    explicit PreviewWindow(const PreparedReport &report, QWidget *parent = nullptr);

    QPrintPreviewWidget *view() const { return m_view; }
    int currentPage() const;
    // Writes the pages to the PDF file; false when it could not be written.
    bool exportPdf(const QString &path);

private:
    void paintPages(QPrinter *printer);
    void addButton(const QString &text, const QString &name, const std::function<void()> &action);
    void showPageNumber();
    void print();
    void chooseAndExport();

    const PreparedReport &m_report;
    QPrinter *m_printer = nullptr;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QWidget *m_toolbar = nullptr;
};

}
