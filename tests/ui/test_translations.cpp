/*
 * Checks that after InstallNorwegianTranslations, Qt's standard line-edit context menu,
 * message-box buttons and non-native file dialog labels appear in Norwegian Bokmål.
 */
#include "shell/Translations.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

TEST(Translations, StandardDialogsAndContextMenusSpeakBokmal)
{
    InstallNorwegianTranslations(*qApp);

    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList captions;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            captions << action->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(captions, (QStringList{"&Angre", "&Gjør om", "Klipp &ut", "&Kopier", "&Lim inn", "Slett", "Merk alt"}));

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Ja");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nei");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Avbryt");

    QFileDialog dialog;
    // The non-native dialog is built from Qt widgets, so its labels can be found as children.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Søk i:")) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("Fil&navn:")) << labels.join(" | ").toStdString();
}
