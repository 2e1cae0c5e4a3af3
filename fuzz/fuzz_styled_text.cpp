// The markup reader over any text: notes arrive from the cloud as stored.
#include "fuzz_support.h"

#include "core/styled_text.h"

// Parses the input as markup and walks the resulting lines and runs, checking that links, runs and
// plain text agree on their positions.
CM_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using FuzzSupport::check;
    const QString markup = FuzzSupport::text(data, size);
    const StyledTextParagraph paragraph = parseStyledText(markup);
    // Offset of the current run, counted over all lines; a line's end adds nothing. After runs of
    // 3 and 4 characters it is 7.
    qsizetype characters = 0;
    for (const StyledTextLine &line : paragraph.lines) {
        for (const StyledTextRun &run : line) {
            check(!run.text.isEmpty(), "runs hold text");
            // A link of -1 marks a run outside any link.
            check(run.link >= -1 && run.link < paragraph.links.size(), "a run's link exists");
            if (run.link >= 0) {
                const StyledTextLink link = paragraph.links.at(run.link);
                check(link.start <= characters && characters + run.text.size() <= link.end,
                      "a run lies inside its link");
            }
            characters += run.text.size();
        }
    }
    // Needs the finished count, so it follows the walk.
    for (const StyledTextLink &link : paragraph.links)
        check(0 <= link.start && link.start <= link.end && link.end <= characters, "links lie in the text");
    check(paragraph.plainText().size() <= markup.size(), "reading never adds text");
    return 0;
}
