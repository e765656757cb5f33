#ifndef RULEEDITINGFIXTURE_H
#define RULEEDITINGFIXTURE_H

#include "back-end/rule/builtinrules.h"
#include "back-end/rule/rule.h"
#include "front-end/ruledocument.h"
#include "front-end/ruleeditorpanel.h"
#include "front-end/ruleinputwidget.h"
#include "front-end/ruleoutputwidget.h"
#include "front-end/ruletreeactions.h"
#include "front-end/ruletreemodel.h"

#include <QLabel>
#include <QtTest>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

/// A rule's type, name, inputs and outputs on one line.
inline QString describeRule(const Qiv::BE::Rule *rule)
{
    return QString::number(rule->type()) + QLatin1Char('|') + rule->name() + QLatin1Char('|')
        + rule->input().join(QLatin1Char('/')) + QLatin1Char('|')
        + rule->output().join(QLatin1Char('/'));
}

/// One line per item below `rule`, indented by depth.
inline void describeRuleTree(const Qiv::BE::Rule *rule, int depth, QStringList &lines)
{
    for (const Qiv::BE::Rule *child : rule->children()) {
        lines.append(QString(depth, QLatin1Char(' ')) + describeRule(child));
        describeRuleTree(child, depth + 1, lines);
    }
}

inline QStringList ruleTreeText(const Qiv::BE::Rule *root)
{
    QStringList lines;
    describeRuleTree(root, 0, lines);
    return lines;
}

/// The parts of the rule editor in a window of their own, over the built-in rules and
/// one AIML category kept as written (the last rule of the second category): a tree
/// pane with the search field, the editors and their buttons.
class RuleEditingFixture
{
public:
    /// Over a tree of its own, or over `rules` (the built-in rules too), which it leaves
    /// to their owner.
    explicit RuleEditingFixture(Qiv::BE::Rule *rules = nullptr)
        : ownedRoot(rules ? nullptr : Qiv::BE::makeBuiltInRules())
        , root(rules ? rules : ownedRoot.get())
    {
        auto *kept = new Qiv::BE::Rule(QString(), Qiv::BE::Rule::AimlCategoryRule);
        kept->setInput({QStringLiteral("PING")});
        kept->setOutput({QStringLiteral(
            "<category><pattern>PING</pattern><template>pong</template></category>")});
        root->child(1)->appendChild(kept);
        // Built as loading leaves them: nothing to save yet.
        markSaved(root);

        document = std::make_unique<Qiv::FE::RuleDocument>(root);
        auto *layout = new QVBoxLayout(&window);
        treePane = new QWidget(&window);
        auto *paneLayout = new QVBoxLayout(treePane);
        filter = new QLineEdit(treePane);
        tree = new QTreeView(treePane);
        paneLayout->addWidget(filter);
        paneLayout->addWidget(tree);
        layout->addWidget(treePane);
        tree->setModel(document->model());

        editors.categoryNameLabel = new QLabel(&window);
        editors.categoryName = new QLineEdit(&window);
        editors.input = new RuleInputWidget(&window);
        editors.repliesLabel = new QLabel(&window);
        editors.output = new RuleOutputWidget(&window);
        editors.undoButton = new QPushButton(&window);
        editors.teachButton = new QPushButton(&window);
        for (QWidget *editor :
            {static_cast<QWidget *>(editors.categoryNameLabel),
                static_cast<QWidget *>(editors.categoryName), static_cast<QWidget *>(editors.input),
                static_cast<QWidget *>(editors.repliesLabel),
                static_cast<QWidget *>(editors.output), static_cast<QWidget *>(editors.undoButton),
                static_cast<QWidget *>(editors.teachButton)}) {
            layout->addWidget(editor);
        }
        editor = new Qiv::FE::RuleEditorPanel(document.get(), tree, editors, &window);
        actions
            = new Qiv::FE::RuleTreeActions(document.get(), editor, tree, filter, treePane, &window);
    }

    ~RuleEditingFixture()
    {
        // The view must not ask the model once the document is gone.
        tree->setModel(nullptr);
    }

    Qiv::BE::Rule *category(int row) const { return root->child(row); }
    Qiv::BE::Rule *evasives() const { return document->model()->evasivesItem(); }
    Qiv::BE::Rule *keptCategory() const { return category(1)->children().last(); }
    QUndoStack *stack() const { return document->undoStack(); }

    QStringList treeText() const { return ruleTreeText(root); }

    /// Types `text` into the main input, as the user does.
    void typeInInput(const QString &text) const
    {
        QTest::keyClicks(editors.input->findChild<QLineEdit *>(), text);
    }
    /// Adds `text` to the replies, as the user does.
    void typeInOutput(const QString &text) const
    {
        editors.output->moveCursor(QTextCursor::End);
        editors.output->insertPlainText(text);
    }

    std::unique_ptr<Qiv::BE::Rule> ownedRoot;
    Qiv::BE::Rule *root;
    std::unique_ptr<Qiv::FE::RuleDocument> document;
    QWidget window;
    QWidget *treePane = nullptr;
    QLineEdit *filter = nullptr;
    QTreeView *tree = nullptr;
    Qiv::FE::RuleEditorPanel::Editors editors;
    Qiv::FE::RuleEditorPanel *editor = nullptr;
    Qiv::FE::RuleTreeActions *actions = nullptr;

private:
    static void markSaved(Qiv::BE::Rule *rule)
    {
        rule->setStatus(Qiv::BE::Rule::Saved);
        for (Qiv::BE::Rule *child : rule->children()) {
            markSaved(child);
        }
    }
};

#endif // RULEEDITINGFIXTURE_H
