// Registers the panel's QML types in the module "Climate" 1.0: the type
// ClimatePanel and the singleton GfxIds (ravelin::qt's identifier lookups).
// Call once, before the first QML engine loads a file that imports it.
#ifndef CLIMATE_CLIMATETYPES_H
#define CLIMATE_CLIMATETYPES_H

void registerClimateTypes();

#endif
