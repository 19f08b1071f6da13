#include "accessible_texts.h"
#include "description_block.h"
#include "torvalen.h"

int main(int argc, char **argv)
{
    return rt::Start<TORVALEN>(argc, argv, torvalen::DescriptionBlock(), QStringLiteral(":/torvalen/torvalen.ico"),
                               torvalen::kAccessibleTexts);
}
