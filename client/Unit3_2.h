#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QTableWidget;
class ResultOutput;
class StatisticsWindow;
class TForm1;

// The protocol window: the entries of the open test, their grades, their
// statistics, and the clearing of the protocol behind the edit password.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    TForm3(TForm1& mainWindow, ResultOutput& resultWindow, QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void N1Click();
    void N2Click();
    void MergeOutboxClick();
    // What MergeOutboxClick does with the files chosen.
    void MergeKeptEntries(const QStringList& files);
    void StatisticsItemClick();
    void SaveExcelClick();
    // What SaveExcelClick does with the file chosen: the protocol as an Excel workbook.
    void SaveProtocolWorkbook(const QString& fileName);

    QTableWidget* SG;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* StatisticsItem; // beside N1: the statistics of the whole protocol
    QAction* SaveExcel;      // the protocol as an Excel workbook
    QAction* N2;
    QAction* MergeOutbox;
    StatisticsWindow* Statistics;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int TopSelectedRow() const;
    void ClearTestProtocol();

    TForm1& mainWindow_;
    ResultOutput& resultWindow_;
};
