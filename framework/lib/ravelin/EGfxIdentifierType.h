// The identifier types. Each enumerator's name is also the prefix of its
// type's entries in the static identifier table ("eGfxIdWidget_Main|Title"),
// so the names here must match the design data's prefixes exactly.
#ifndef RAVELIN_EGFXIDENTIFIERTYPE_H
#define RAVELIN_EGFXIDENTIFIERTYPE_H

enum EGfxIdentifierType
{
    eGfxIdWidget = 0,
    eGfxIdWidgetType = 1,
    eGfxIdLayout = 2,
    eGfxIdLayoutType = 3,
    eGfxIdWidgetAnimation = 4,
    eGfxIdCompositeAnimation = 5,
    eGfxIdSlot = 6,
    eGfxIdScript = 7,
    eGfxIdTrigger = 8,
    eGfxIdSignal = 9,
    eGfxIdParameter = 10,
    eGfxIdNodeParameter = 11,
    eGfxIdLayoutGroup = 12,
    eGfxIdLayoutState = 13,
    eGfxIdUIComponentAction = 14,
    eGfxIdImportDefinition = 15,
    eGfxIdParameterValue = 16,
    eGfxIdLayoutElementTemplate = 17,
    eGfxIdCurve = 18,
    eGfxIdTextProperty = 19
};

// Number of identifier types: values 0 to eGfxIdTypeCount - 1.
constexpr unsigned int eGfxIdTypeCount = 20;

#endif
