/*
 * Passes the component algorithms' inspection request on to the type editor.
 */
#include "engine/program/components/TypeEditorForComponents.h"

#include "engine/board/legacy/editor/TypeEditor.h"

void TypeEditorForComponents::InspectCurDevType()
{
    inspect_cur_dev_type();
}
