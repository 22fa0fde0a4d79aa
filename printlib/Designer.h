#pragma once

#include "ReportEngine.h"

#include <QDialog>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QLineEdit;
class QDoubleSpinBox;
class QComboBox;
class QCheckBox;

namespace Inkvell {

// The layout designer: the data sets' fields, the bands and their objects; an object is placed, moved, sized and
// edited by its properties, and the layout is saved to its file in the Print/ folder, which the next print reads.
class LayoutDesigner : public QDialog
{
    Q_OBJECT

public:
    LayoutDesigner(const QString &path, const DataSets &data, QWidget *parent = nullptr);

    Layout &layout() { return m_layout; }
    QTreeWidget *bandTree() const { return m_bands; }
    QListWidget *fieldList() const { return m_fields; }
    // Saves the layout to its file; false (with a message) when it could not be written.
    bool save();
    // Adds an object of the kind to the band at index `band`, at the given place; returns its index in the band.
    int addObject(int band, ObjectKind kind, const QRectF &rect, const QString &text);
    // Adds a band of the kind at the end; returns its index.
    int addBand(BandKind kind, double height);
    // Selects an object (band index, object index) for editing.
    void select(int band, int object);

private:
    void buildFields(const DataSets &data);
    void buildEditors();
    void fillTree();
    void showSelected();
    void applyEdits();
    void deleteSelected();
    void insertField(const QString &expression);
    LayoutObject *selectedObject();

    QString m_path;
    Layout m_layout;
    QListWidget *m_fields = nullptr;
    QTreeWidget *m_bands = nullptr;
    QLineEdit *m_text = nullptr;
    QDoubleSpinBox *m_x = nullptr;
    QDoubleSpinBox *m_y = nullptr;
    QDoubleSpinBox *m_w = nullptr;
    QDoubleSpinBox *m_h = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QComboBox *m_align = nullptr;
    QLineEdit *m_frame = nullptr;
    QLineEdit *m_format = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_stretch = nullptr;
    int m_band = -1;
    int m_object = -1;
};

}
