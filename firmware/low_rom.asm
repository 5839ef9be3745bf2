; Quodlin free firmware, low image: the 8 KiB at $0000-$1FFF that the disk types (6 and 7)
; map below RAM, in place of a missing disk ROM. It holds the two disk entry points that
; the emulator traps, so that a program calling them gets the emulator's disk services,
; and harmless code behind them for when no trap acts.
;
;   $08E6  DSKCMD: carries out the drive order in the parameter block at $BDC0-$BDC6; the
;          emulator does the work and returns through the RTS at $0960, C = 0 on success,
;          C = 1 on failure
;   $0D0E  DSKCPY: copies a whole disk; the emulator returns through the RTS at $0D20 on
;          success, or leaves through the high image's disk error exit $E238 with B = the
;          error number
;   $0AD0, $0AE5  left unused: the emulator patches these bytes
;
; Only $0100-$1FFF (and $04-$07, $0F, $20-$7F, and $80-$FF while the internal RAM is off)
; of this image can be read; everything else in $0000-$00FF is the processor's.

        cpu 6803
        output scode

DSKERR  = $E238         ; the disk error exit of the high image

; place addr: continues assembling at addr, which must not be behind the code so far.
place   macro
        if * > \1
        fail "the code runs into a fixed entry point"
        endc
        * = \1
        endm

        code
        * = $0100
        asc "QUODLIN FREE FIRMWARE - DISK ENTRY POINTS\0"

        place $08E6
; DSKCMD: the drive order. Reached only when no disk trap acts: reports failure.
DSKCMD  sec                     ; $08E6
        bra DSKRET

        place $0960
DSKRET  rts                     ; $0960

        place $0D0E
; DSKCPY: the whole-disk copy. Reached only when no disk trap acts: "no disk" (34).
DSKCPY  ldab #34                ; $0D0E
        jmp DSKERR

        place $0D20
CPYRET  rts                     ; $0D20
