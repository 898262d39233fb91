# KEYTEST.COM: a stand-in program for testing the runner. It shows its command
# tail on row 1, then reads keys through INT 16h function 00h and shows each
# character on row 2 until Esc, and ends with the number of keys before Esc as
# its exit code.
        .code16
        .text
        .globl _start
_start:
        movw $0xB800, %ax
        movw %ax, %es
        movw $0x81, %si
        xorw %di, %di
        xorb %ch, %ch
        movb 0x80, %cl
        movb $0x1F, %ah
        cld
1:      jcxz 2f
        lodsb
        stosw
        decw %cx
        jmp 1b
2:      movw $160, %di
        xorb %bl, %bl
3:      xorb %ah, %ah
        int $0x16
        cmpb $0x1B, %al
        je 4f
        movb $0x2E, %ah
        stosw
        incb %bl
        jmp 3b
4:      movb %bl, %al
        movb $0x4C, %ah
        int $0x21
