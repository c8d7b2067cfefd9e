#include "tests/editor/EditorTestAccess.h"
#include "tests/editor/EditorTestSupport.h"

using Editor = TalvaneVeskAudioProcessorEditor;

TEST(EditorWindow, OpensAtTheDesignSizeOnTheMainPage)
{
    editortest::EditorOnProcessor fixture;
    EXPECT_EQ(fixture.editor->getWidth(), 1180);
    EXPECT_EQ(fixture.editor->getHeight(), 772);
    EXPECT_EQ(fixture.editor->getActivePage(), Editor::Main);
}
