#pragma once

#include <QDialog>
#include <QImage>

#include <memory>
#include <vector>

class QGraphicsScene;

namespace Feldspar {

namespace Ui {
class AboutDialog;
}

// A small tool window presenting the application: image, name, version (the linked libraries as its
// tool tip), description, website, maker and the Qt version, whose link opens Qt's own about box.
// Texts left empty come from the Qt application object or from Basalt::applicationDetails.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    AboutDialog(QWidget *parent, const QString &applicationName, const QString &creator, const QString &version,
                const std::vector<const char *> &dependencyVersions, const QString &website, const QString &description,
                const QImage &image);
    AboutDialog(QWidget *parent, const QString &website, const QString &description, const QImage &image);
    AboutDialog(QWidget *parent, const QString &applicationName, const QString &creator, const QString &version,
                const QString &website, const QString &description, const QImage &image);
    ~AboutDialog() override;

private slots:
    void linkActivated(const QString &link);

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
    QGraphicsScene *m_scene = nullptr;
};

} // namespace Feldspar
