// Observer interface of the HMI framework (stand-in declaration).
//
// Observables hold observers by plain pointer and own none of them: an
// observer unregisters itself before it dies. onDataChanged() must stay the
// first virtual operation, since that is the one observables call.
#ifndef HMIPLATFORM_IGFXDATAOBSERVER_H
#define HMIPLATFORM_IGFXDATAOBSERVER_H

class IGfxDataObserver
{
public:
    virtual void onDataChanged() = 0;

protected:
    ~IGfxDataObserver() = default;
};

#endif
