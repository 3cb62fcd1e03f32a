#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class ReportDocument;

// The preview window ("Report Preview"): one page at a time at the zoom,
// with its shadow, the page number and count, paging, zoom and printing.
// It keeps the generated pages, so it stays valid after the run.
class ReportPreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreviewWindow(std::shared_ptr<const ReportDocument> document, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    int pageCount() const;
    // 1-based.
    int currentPage() const { return m_page; }
    void showPage(int page);
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // "Page 2 of 12".
    QString pageText() const;

private:
    void render();
    void print();

    std::shared_ptr<const ReportDocument> m_document;
    int m_page = 1;
    int m_zoom;
    QLabel* m_pageLabel;
    QLabel* m_image;
    QScrollArea* m_scroll;
};
