/* How the public entry points of the Tamzel platform layer are declared: with C linkage, and
 * exported (PMAPI) while the rest of the library is hidden.  No type names, so that a header
 * that declares with it can go beside libraries that name the platform's types themselves. */
#ifndef PM_API_H
#define PM_API_H

#ifdef __cplusplus
#define PM_EXTERN_C extern "C"
#define PM_BEGIN_DECLS extern "C" {
#define PM_END_DECLS }
#else
#define PM_EXTERN_C
#define PM_BEGIN_DECLS
#define PM_END_DECLS
#endif

/* Every public entry point of libtamzelpm carries PMAPI; the rest of the library is hidden. */
#define PMAPI PM_EXTERN_C __attribute__((visibility("default")))

#endif
